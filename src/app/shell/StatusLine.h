#pragma once
// The status line along the bottom of the window: what is shown (the
// character's list name or ids), the animation and its time, frames per
// second, triangles drawn, the last game file that was missing or damaged,
// and the last message (a picture saved, an export).
#include <cstdint>
#include <string>

namespace qorin::app {

constexpr int kStatusLineHeight = 22;

struct StatusFacts {
  std::string character;  // empty: nothing shown
  std::string animation;  // empty: none plays
  float animationTime = 0.0f;
  float framesPerSecond = 0.0f;
  uint64_t triangles = 0;
  std::string lastProblem;  // "missing chara/...", empty when none
  std::string message;
};

// The line as shown, its parts separated by " | ".
std::string statusLineText(const StatusFacts& facts);

}  // namespace qorin::app
