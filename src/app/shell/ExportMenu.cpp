#include "app/shell/ExportMenu.h"

#include <imgui.h>

#include "app/shell/Toolbar.h"
#include "export/CharacterExport.h"

namespace qorin::app {

bool ExportMenu::exportShown(FrameContext& frame, const std::string& path) {
  CQorinCharactor* character = frame.currentCharacter();
  if (!character) {
    status_ = "Export: no character is shown";
    return false;
  }
  std::vector<exporter::AnimationRef> animations;
  if (const CQorinAnimation* playing = character->currentAnimation()) {
    char name[kAnimationNameBytes + 1];
    uint32_t extra[2];
    if (playing->getAnimationInfo(character->currentAnimationIndex(), name, extra))
      animations.push_back({name, playing, character->currentAnimationIndex()});
  }
  gltf::Document document;
  std::string error;
  if (!exporter::buildDocument(*character, animations, document, error) || !document.write(path, error)) {
    status_ = "Export failed: " + error;
    return false;
  }
  status_ = "Exported " + path;
  return true;
}

void ExportMenu::draw(float windowWidth, float windowHeight, FrameContext& frame) {
  if (!pending_.empty()) {
    exportShown(frame, pending_);
    pending_.clear();
  }
  const ImGuiWindowFlags bare = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
  ImGui::SetNextWindowPos(ImVec2(windowWidth - kToolbarPadding, kToolbarPadding), ImGuiCond_Always, ImVec2(1, 0));
  ImGui::SetNextWindowBgAlpha(0.0f);
  if (ImGui::Begin("##filemenu", nullptr, bare)) {
    if (ImGui::Button("File")) ImGui::OpenPopup("##file");
    if (ImGui::BeginPopup("##file")) {
      if (ImGui::MenuItem("Export...")) asking_ = true;
      ImGui::EndPopup();
    }
  }
  ImGui::End();

  if (asking_) ImGui::OpenPopup("Export");
  if (ImGui::BeginPopupModal("Export", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::TextUnformatted("File (.glb or .gltf):");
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

  if (!status_.empty()) {
    ImGui::SetNextWindowPos(ImVec2(kToolbarPadding, windowHeight - kToolbarPadding), ImGuiCond_Always, ImVec2(0, 1));
    if (ImGui::Begin("##status", nullptr, bare)) ImGui::TextUnformatted(status_.c_str());
    ImGui::End();
  }
}

}  // namespace qorin::app
