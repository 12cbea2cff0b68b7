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

// Draws the line across the window at top (inside an ImGui frame); the whole
// line is its tooltip, for a window too narrow to show it.
void drawStatusLineWindow(const StatusFacts& facts, float width, float top, float height);

}  // namespace qorin::app
