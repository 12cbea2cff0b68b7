/*
 * Runs Export in two steps across frames. The menu item sets asking_, and draw opens the path
 * popup while asking_ holds. The Export button stores the path in pending_ and shows
 * "Exporting...". The next draw call then runs exportShown, so that the message has been drawn
 * once before the export work begins.
 */
#include "app/shell/ExportMenu.h"

#include <imgui.h>

#include "export/CharacterExport.h"

namespace qorin::app {

bool ExportMenu::exportShown(FrameContext& frame, const std::string& path) {
  CQorinCharactor* character = frame.currentCharacter();
  if (!character) {
    status_ = "Export: no character is shown";
    return false;
  }
  std::vector<exporter::AnimationRef> animations;
  // Only the playing animation is exported, and only when its name can be read for its index. With
  // nothing playing, the list stays empty.
  if (const CQorinAnimation* playing = character->currentAnimation()) {
    // One byte more than the name length, to leave room for the terminating NUL.
    char name[kAnimationNameBytes + 1];
    uint32_t extra[2];
    if (playing->getAnimationInfo(character->currentAnimationIndex(), name, extra))
      animations.push_back({name, playing, character->currentAnimationIndex()});
  }
  gltf::Document document;
  std::string error;
  // Either step can fail, building the glTF document or writing it. Both report into error, which
  // the status line then shows.
  if (!exporter::buildDocument(*character, animations, document, error) || !document.write(path, error)) {
    status_ = "Export failed: " + error;
    return false;
  }
  status_ = "Exported " + path;
  return true;
}

void ExportMenu::drawMenuItem() {
  if (ImGui::MenuItem("Export...")) asking_ = true;
}

void ExportMenu::draw(FrameContext& frame) {
  // Runs before the popup, one draw call after Export was clicked, and pending_ is emptied so that
  // the export runs once.
  if (!pending_.empty()) {
    exportShown(frame, pending_);
    pending_.clear();
  }
  // asking_ stays true until Export or Cancel is clicked, so the popup is asked for on each frame
  // until then.
  if (asking_) ImGui::OpenPopup("Export");
  if (ImGui::BeginPopupModal("Export", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::TextUnformatted("File (.glb or .gltf):");
    // path_ keeps the last path typed from one opening to the next, within its 1024 bytes.
    ImGui::InputText("##path", path_, sizeof path_);
    if (ImGui::Button("Export")) {
      pending_ = path_;
      status_ = "Exporting " + pending_ + "...";
      asking_ = false;
      ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
      asking_ = false;
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
}

}  // namespace qorin::app
