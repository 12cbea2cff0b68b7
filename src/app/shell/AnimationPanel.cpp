#include "app/shell/AnimationPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "app/shell/ViewerControls.h"
#include "sheets/Utf8Text.h"

namespace qorin::app {

std::vector<std::string> loadedAnimationNames(const CQorinCharactor& character) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  char name[kAnimationNameBytes + 1];
  uint32_t extra[2];
  for (const auto& animation : character.animations()) {
    for (uint32_t k = 0; k < animation->animationCount; ++k) {
      if (!animation->getAnimationInfo(static_cast<int32_t>(k), name, extra)) break;
      if (name[0] && seen.insert(name).second) names.emplace_back(name);
    }
  }
  return names;
}

float playingAnimationLength(const CQorinCharactor& character) {
  const CQorinAnimation* playing = character.currentAnimation();
  const int32_t index = character.currentAnimationIndex();
  if (!playing || index < 0 || static_cast<size_t>(index) >= playing->animations.size()) return 0.0f;
  const hkaSplineCompressedAnimation* a = playing->animations[static_cast<size_t>(index)];
  return a && a->duration > 0.0f ? a->duration : 0.0f;
}

std::vector<std::string> filterNames(const std::vector<std::string>& names, const std::string& filter) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string want = lower(filter);
  std::vector<std::string> kept;
  for (const std::string& n : names)
    if (want.empty() || lower(n).find(want) != std::string::npos) kept.push_back(n);
  return kept;
}

void AnimationPanel::draw(float x, float y, float width, float height, const CQorinCharactor* character) {
  ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
  bool open = true;
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;
  if (ImGui::Begin("Animation###animationpanel", &open, flags)) {
    ViewerControls& controls = viewerControls();
    if (ImGui::Button(controls.paused ? "Play" : "Pause")) controls.paused = !controls.paused;
    ImGui::SameLine();
    if (ImGui::Button("Step")) {
      controls.paused = true;
      controls.jumpTo = controls.shownTime + kAnimationFrameStep;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##speed", &controls.speed, kMinPlaybackSpeed, kMaxPlaybackSpeed, "speed %.1fx",
                       ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp);
    const float length = character ? playingAnimationLength(*character) : 0.0f;
    if (!ImGui::IsAnyItemActive() || !controls.paused) scrub_ = controls.shownTime;
    ImGui::SetNextItemWidth(-1.0f);
    if (length > 0.0f) {
      if (ImGui::SliderFloat("##time", &scrub_, 0.0f, length, "%.2f s", ImGuiSliderFlags_AlwaysClamp)) {
        controls.paused = true;
        controls.jumpTo = scrub_;
      }
    } else {
      ImGui::BeginDisabled();
      ImGui::SliderFloat("##time", &scrub_, 0.0f, 1.0f, "no animation plays");
      ImGui::EndDisabled();
    }
    ImGui::SetNextItemWidth(-1.0f);
    const bool enter = ImGui::InputTextWithHint("##filter", "filter", filter_, sizeof filter_,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
    const std::vector<std::string> all = character ? loadedAnimationNames(*character) : std::vector<std::string>{};
    const std::vector<std::string> shown = filterNames(all, filter_);
    auto choose = [&controls](const std::string& name) {
      controls.chosenAnimation = name;
      controls.jumpTo = 0.0f;
    };
    if (enter && shown.size() == 1) choose(shown.front());
    if (ImGui::BeginChild("##animations")) {
      if (all.empty()) {
        ImGui::TextDisabled(character ? "This character loaded no animation." : "No character is shown.");
      } else if (shown.empty()) {
        ImGui::TextDisabled("No animation matches \"%s\".", filter_);
      }
      if (!controls.chosenAnimation.empty() && ImGui::Selectable("(idle animations)")) choose("");
      // A name from a damaged file may hold bytes that are not UTF-8: shown
      // with U+FFFD in their place, chosen by its own bytes.
      std::string label;
      for (size_t i = 0; i < shown.size(); ++i) {
        label.clear();
        appendUtf8Replacing(label, shown[i]);
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(label.c_str(), shown[i] == controls.chosenAnimation)) choose(shown[i]);
        ImGui::PopID();
      }
    }
    ImGui::EndChild();
  }
  ImGui::End();
  if (!open) open_ = false;
}

}  // namespace qorin::app
