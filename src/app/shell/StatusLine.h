#pragma once
// The status line along the bottom of the window: what is shown (the
// character's list name or ids), the animation and its time, frames per
// second, triangles drawn, how many of the shown character's game files were
// missing or damaged (a button that lists them), and the last message (a
// picture saved, an export).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resource/FileProblems.h"

namespace qorin::app {

constexpr int kStatusLineHeight = 22;

struct StatusFacts {
  std::string character;  // empty: nothing shown
  std::string animation;  // empty: none plays
  float animationTime = 0.0f;
  float framesPerSecond = 0.0f;
  uint64_t triangles = 0;
  // The game files the character shown needed and could not read or use.
  std::vector<FileProblemRecord> problems;
  std::string message;
};

// "1 file missing", "3 files missing, 1 damaged"; empty for none.
std::string problemSummary(const std::vector<FileProblemRecord>& problems);

// The line as shown, its parts separated by " | ".
std::string statusLineText(const StatusFacts& facts);

// Draws the line across the window at top (inside an ImGui frame). The
// problems' summary is a button that calls showProblems; parts that do not
// fit are left out (frames per second first, then triangles), and the whole
// line, wrapped, is the tooltip.
void drawStatusLineWindow(const StatusFacts& facts, float width, float top, float height,
                          const std::function<void()>& showProblems = {});

// Where the problems' button was last drawn, in window coordinates (width 0
// while none is shown).
struct StatusButtonRect {
  float x = 0, y = 0, width = 0, height = 0;
};
StatusButtonRect statusProblemButton();

}  // namespace qorin::app
