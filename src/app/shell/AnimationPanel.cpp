/*
 * Draws the animation panel. It lists each animation the shown character has loaded, with the key
 * that plays it and its length, and lets the user filter that list by name. The panel also edits
 * the shared ViewerControls for play, pause, single step, speed, scrubbing and choice of
 * animation. The list is rebuilt from the character every frame through loadedAnimations. The
 * panel never advances time itself: it writes paused, jumpTo, speed and chosenAnimation, and reads
 * shownTime back to place the time slider. wanted_ holds the height the panel asks for, and open_
 * drops to false once its close button is pressed.
 */
#include "app/shell/AnimationPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "app/shell/ViewerControls.h"
#include "render/AnimationKeys.h"
#include "sheets/Utf8Text.h"

namespace qorin::app {

// Each name is kept only at its first appearance, across all files. Empty names are skipped. A
// failed getAnimationInfo ends the current file's loop but not the later files'. The length stays
// 0 when no positive duration is found.
std::vector<LoadedAnimation> loadedAnimations(const CQorinCharactor& character) {
  std::vector<LoadedAnimation> loaded;
  std::set<std::string> seen;
  char name[kAnimationNameBytes + 1];
  uint32_t extra[2];
  for (const auto& animation : character.animations()) {
    for (uint32_t k = 0; k < animation->animationCount; ++k) {
      if (!animation->getAnimationInfo(static_cast<int32_t>(k), name, extra)) break;
      if (!name[0] || !seen.insert(name).second) continue;
      float length = 0.0f;
      if (k < animation->animations.size() && animation->animations[k] && animation->animations[k]->duration > 0.0f)
        length = animation->animations[k]->duration;
      loaded.push_back({name, length, 0});
    }
  }
  // What each key plays for this character, then the key of each name.
  std::map<int, std::string> played;
  // key 0 means no key plays the name. When two table entries share a key, the later one's name
  // stands. When two keys play one name, the map's ascending order leaves the highest key: keys
  // 'A' and 'B' both on "walk" give 'B'.
  for (const AnimationKey& key : animationKeyTable())
    if (seen.count(key.name)) played[key.virtualKey] = key.name;
  for (LoadedAnimation& a : loaded)
    for (const auto& [key, name] : played)
      if (name == a.name) a.key = key;
  return loaded;
}

std::vector<std::string> loadedAnimationNames(const CQorinCharactor& character) {
  std::vector<std::string> names;
  for (const LoadedAnimation& a : loadedAnimations(character)) names.push_back(a.name);
  return names;
}

// Returns 0 when nothing plays, when the index is outside the file's animations, or when the
// duration is not positive. The panel uses 0 to disable the time slider.
float playingAnimationLength(const CQorinCharactor& character) {
  const CQorinAnimation* playing = character.currentAnimation();
  const int32_t index = character.currentAnimationIndex();
  if (!playing || index < 0 || static_cast<size_t>(index) >= playing->animations.size()) return 0.0f;
  const hkaSplineCompressedAnimation* a = playing->animations[static_cast<size_t>(index)];
  return a && a->duration > 0.0f ? a->duration : 0.0f;
}

// Matches case-insensitively by substring, lowering bytes one at a time, so only ASCII letters
// fold. An empty filter keeps every name. For example, "Wa" keeps "idle_walk".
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

// For example, 1.5 and 3 give "1.50 / 3.00 s". The text is used as the slider's format string and
// holds no '%', so ImGui shows it as it stands.
std::string sliderText(float time, float length) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f / %.2f s", time, length);
  return text;
}

void AnimationPanel::draw(ViewerControls& controls, float x, float y, float width, float height,
                          const CQorinCharactor* character) {
  rect_ = {x, y, width, height};
  bool open = true;
  if (beginPanelSection("Animation###animationpanel", rect_, collapsed_, &open)) {
    if (ImGui::Button(controls.paused ? "Play" : "Pause")) controls.paused = !controls.paused;
    ImGui::SameLine();
    if (ImGui::Button("Step")) {
      controls.paused = true;
      // Step pauses playback and asks for a jump one frame past the time now shown.
      controls.jumpTo = controls.shownTime + kAnimationFrameStep;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("One frame (1/60 s) forward");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::SliderFloat("##speed", &controls.speed, kMinPlaybackSpeed, kMaxPlaybackSpeed, "speed %.1fx",
                       ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp);
    const float length = character ? playingAnimationLength(*character) : 0.0f;
    // While paused and some item is being dragged, scrub_ keeps the dragged value. Otherwise it is
    // reset to the shown time each frame so that the slider follows playback.
    if (!ImGui::IsAnyItemActive() || !controls.paused) scrub_ = controls.shownTime;
    ImGui::SetNextItemWidth(-1.0f);
    if (length > 0.0f) {
      const std::string format = sliderText(scrub_, length);
      // Dragging the slider pauses playback and jumps to the dragged time.
      if (ImGui::SliderFloat("##time", &scrub_, 0.0f, length, format.c_str(), ImGuiSliderFlags_AlwaysClamp)) {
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
    const std::vector<LoadedAnimation> all = character ? loadedAnimations(*character) : std::vector<LoadedAnimation>{};
    std::vector<std::string> names;
    for (const LoadedAnimation& a : all) names.push_back(a.name);
    const std::vector<std::string> shown = filterNames(names, filter_);
    auto choose = [&controls](const std::string& name) {
      controls.chosenAnimation = name;
      controls.jumpTo = 0.0f;
    };
    // Enter chooses an animation only when the filter leaves exactly one.
    if (enter && shown.size() == 1) choose(shown.front());
    const float row = ImGui::GetTextLineHeightWithSpacing();
    const float listTop = ImGui::GetCursorPosY();
    // The "(idle animations)" row counts only when an animation is chosen. At least one row is
    // kept so that the empty-list message still fits.
    const float rows = static_cast<float>(shown.size()) + (controls.chosenAnimation.empty() ? 0.0f : 1.0f);
    wanted_ = listTop + std::max(rows, 1.0f) * row + ImGui::GetStyle().WindowPadding.y * 2.0f;
    if (ImGui::BeginChild("##animations")) {
      if (all.empty()) {
        ImGui::TextDisabled(character ? "This character loaded no animation." : "No character is shown.");
      } else if (shown.empty()) {
        ImGui::TextDisabled("No animation matches \"%s\".", filter_);
      }
      // Choosing the empty name goes back to the idle animations.
      if (!controls.chosenAnimation.empty() && ImGui::Selectable("(idle animations)")) choose("");
      // The name on the left; the key that plays it and its length on the
      // right. A name from a damaged file may hold bytes that are not UTF-8:
      // shown with U+FFFD in their place, chosen by its own bytes.
      const float right = ImGui::GetContentRegionMax().x;
      std::string label;
      for (size_t i = 0; i < shown.size(); ++i) {
        const std::string& name = shown[i];
        // Every shown name came from all, so this search always finds an entry.
        const LoadedAnimation& a =
            *std::find_if(all.begin(), all.end(), [&name](const LoadedAnimation& e) { return e.name == name; });
        label.clear();
        appendUtf8Replacing(label, name);
        // Each row's selectable has the same label, "##row", so the index keeps their IDs apart.
        ImGui::PushID(static_cast<int>(i));
        const float left = ImGui::GetCursorPosX();
        if (ImGui::Selectable("##row", name == controls.chosenAnimation)) choose(name);
        ImGui::SameLine(left);
        ImGui::TextUnformatted(label.c_str());
        char tail[32];
        if (a.key)
          std::snprintf(tail, sizeof tail, "key %c  %5.2f s", char(a.key), a.length);
        else
          std::snprintf(tail, sizeof tail, "%5.2f s", a.length);
        // The tail is right-aligned, but never starts less than 8 pixels after the end of the
        // name, so a long name is not overdrawn.
        ImGui::SameLine(std::max(left + ImGui::CalcTextSize(label.c_str()).x + 8.0f, right - ImGui::CalcTextSize(tail).x));
        ImGui::TextDisabled("%s", tail);
        ImGui::PopID();
      }
    }
    ImGui::EndChild();
  } else {
    // When collapsed, the panel asks only for the height of its header.
    wanted_ = ImGui::GetFrameHeight();
  }
  endPanelSection();
  // Closing only clears open_; nothing here sets it back to true.
  if (!open) open_ = false;
}

}  // namespace qorin::app
