/*
 * Builds and draws the bottom status line from a StatusFacts snapshot. lineParts splits the line
 * into pieces so that drawStatusLineWindow can drop counters that do not fit, turn the problem
 * summary into a button, and record that button's rect. statusLineText joins the same pieces in
 * full and serves as the tooltip.
 */
#include "app/shell/StatusLine.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace qorin::app {
namespace {

// The line's parts in their order; the summary of the problems is its own.
struct LineParts {
  std::string head;  // character and animation
  std::string fps;
  std::string triangles;
  std::string problems;
  std::string message;
};

LineParts lineParts(const StatusFacts& facts) {
  LineParts parts;
  // An empty character name shows "Nothing shown".
  parts.head = facts.character.empty() ? "Nothing shown" : facts.character;
  char part[96];
  if (!facts.animation.empty()) {
    // For example " | Walk 1.25s"; the time is shown to two decimals.
    std::snprintf(part, sizeof part, " | %s %.2fs", facts.animation.c_str(), facts.animationTime);
    parts.head += part;
  }
  // Rounded to a whole number: 59.6 shows as "60 fps".
  std::snprintf(part, sizeof part, " | %.0f fps", facts.framesPerSecond);
  parts.fps = part;
  std::snprintf(part, sizeof part, " | %llu triangles", static_cast<unsigned long long>(facts.triangles));
  parts.triangles = part;
  parts.problems = problemSummary(facts.problems);
  if (!facts.message.empty()) parts.message = " | " + facts.message;
  return parts;
}

// Reset on each drawn frame, so its width stays 0 while no problems are shown.
StatusButtonRect problemButton;

}  // namespace

StatusButtonRect statusProblemButton() { return problemButton; }

std::string problemSummary(const std::vector<FileProblemRecord>& problems) {
  constexpr std::array<FileProblem, 3> kOrder = {FileProblem::Missing, FileProblem::Damaged,
                                                 FileProblem::Unsupported};
  std::string text;
  size_t total = 0;
  // The kinds are counted in a fixed order. Only the first part names "file" or "files": 3 missing
  // and 1 damaged give "3 files missing, 1 damaged". Records of other kinds are not counted.
  for (FileProblem kind : kOrder) {
    size_t n = 0;
    for (const FileProblemRecord& r : problems) n += r.problem == kind ? 1 : 0;
    if (n == 0) continue;
    char part[64];
    if (total == 0)
      std::snprintf(part, sizeof part, "%zu %s %s", n, n == 1 ? "file" : "files", fileProblemName(kind));
    else
      std::snprintf(part, sizeof part, ", %zu %s", n, fileProblemName(kind));
    text += part;
    total += n;
  }
  return text;
}

// Nothing is dropped here, whatever the width.
std::string statusLineText(const StatusFacts& facts) {
  const LineParts parts = lineParts(facts);
  std::string line = parts.head + parts.fps + parts.triangles;
  if (!parts.problems.empty()) line += " | " + parts.problems;
  return line + parts.message;
}

void drawStatusLineWindow(const StatusFacts& facts, float width, float top, float height,
                          const std::function<void()>& showProblems) {
  ImGui::SetNextWindowPos(ImVec2(0.0f, top));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 4.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("##statusline", nullptr, flags)) {
    LineParts parts = lineParts(facts);
    const ImGuiStyle& style = ImGui::GetStyle();
    // The button's label is the problem summary, and no button is drawn when the summary is empty.
    const std::string button = parts.problems.empty() ? "" : parts.problems;
    auto widthOf = [&] {
      float w = ImGui::CalcTextSize((parts.head + parts.fps + parts.triangles + parts.message).c_str()).x;
      if (!button.empty())
        w += ImGui::CalcTextSize((" | " + button).c_str()).x + style.FramePadding.x * 2.0f;
      return w;
    };
    // What does not fit is left out rather than cut: the counters first.
    const float room = width - style.WindowPadding.x * 2.0f;
    // Frames per second go first. The width is checked again before triangles are dropped; the
    // head and the message always stay.
    if (widthOf() > room) parts.fps.clear();
    if (widthOf() > room) parts.triangles.clear();
    // Zero spacing lets the text, button and message pieces drawn with SameLine read as one line.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    // The " | " before the problems ends this piece, so the button follows straight after it.
    ImGui::TextUnformatted((parts.head + parts.fps + parts.triangles + (button.empty() ? "" : " | ")).c_str());
    bool hovered = ImGui::IsItemHovered();
    problemButton = {};
    if (!button.empty()) {
      ImGui::SameLine();
      // Zero vertical padding keeps the button within the line's height.
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0.0f));
      if (ImGui::SmallButton(button.c_str()) && showProblems) showProblems();
      const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
      problemButton = {min.x, min.y, max.x - min.x, max.y - min.y};
      ImGui::PopStyleVar();
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("List the files in the side panel");
    }
    if (!parts.message.empty()) {
      ImGui::SameLine();
      ImGui::TextUnformatted(parts.message.c_str());
      hovered = hovered || ImGui::IsItemHovered();
    }
    ImGui::PopStyleVar();
    // Hovering the text or the message shows the whole line, wrapped at 80% of the width but no
    // narrower than 200.
    if (hovered) {
      ImGui::BeginTooltip();
      ImGui::PushTextWrapPos(std::max(200.0f, width * 0.8f));
      ImGui::TextUnformatted(statusLineText(facts).c_str());
      ImGui::PopTextWrapPos();
      ImGui::EndTooltip();
    }
  }
  ImGui::End();
  // Pops the two styles pushed before Begin, after End, which runs whether or not Begin returned
  // true.
  ImGui::PopStyleVar(2);
}

}  // namespace qorin::app
