/*
 * Puts a SceneParameterView in a dialog: the view is redrawn on construction, on its redraw and
 * refresh commands and on the update button, and each frame draws four edit boxes per scene
 * parameter row whose typed text goes back to the view.
 */
#include "ui/ParameterBox.h"

#include <imgui.h>

#include "ui/DialogSet.h"
#include "ui/DialogWidgets.h"

namespace qorin::ui {

ParameterBox::ParameterBox() : ModelessDialog("parameterBox", "Shader Parameter") { view_.redraw(); }

void ParameterBox::onCommand(int command) {
  if (command == kParameterRedraw || command == kRefreshCommand) view_.redraw();
}

void ParameterBox::drawContents() {
  const DialogControls& c = view_.controls();
  std::string typed;
  // The button re-reads every value into the controls.
  if (ImGui::Button("更新##1")) view_.redraw();
  for (const SceneParameterRow& row : sceneParameterRows()) {
    for (int i = 0; i < 4; ++i) {
      if (i > 0) ImGui::SameLine();
      // A row's four boxes use ids row.id to row.id + 3.
      if (drawEditBox("##v", row.id + i, c, typed, 72.0f)) view_.editChanged(row.id + i, typed);
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(row.label);
    // Row 100 also shows the view's width and height, read only.
    if (row.id == 100) {
      drawEditBox("##v", kParameterViewWidth, c, typed, 72.0f, true);
      ImGui::SameLine();
      drawEditBox("##v", kParameterViewHeight, c, typed, 72.0f, true);
    }
  }
}

}  // namespace qorin::ui
