#include "app/shell/StatusLine.h"

#include <imgui.h>

#include <cstdio>

namespace qorin::app {

std::string statusLineText(const StatusFacts& facts) {
  std::string line = facts.character.empty() ? "Nothing shown" : facts.character;
  char part[96];
  if (!facts.animation.empty()) {
    std::snprintf(part, sizeof part, " | %s %.2fs", facts.animation.c_str(), facts.animationTime);
    line += part;
  }
  std::snprintf(part, sizeof part, " | %.0f fps | %llu triangles", facts.framesPerSecond,
                static_cast<unsigned long long>(facts.triangles));
  line += part;
  if (!facts.lastProblem.empty()) line += " | " + facts.lastProblem;
  if (!facts.message.empty()) line += " | " + facts.message;
  return line;
}

void drawStatusLineWindow(const StatusFacts& facts, float width, float top, float height) {
  ImGui::SetNextWindowPos(ImVec2(0.0f, top));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 4.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("##statusline", nullptr, flags)) {
    const std::string line = statusLineText(facts);
    ImGui::TextUnformatted(line.c_str());
    if (ImGui::IsWindowHovered()) ImGui::SetTooltip("%s", line.c_str());
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
}

}  // namespace qorin::app
