#pragma once
// The logic of "parameterBox": the scene constant blocks the shaders receive,
// as rows of four "%f" edit boxes (ids n to n + 3 for x, y, z, w), and the
// view's width and height in edits 105 and 106. Typed values go back into the
// blocks. The blocks are reached through an access: by default the frame's
// process-wide scene constant blocks, which it puts into the constant store
// every frame, so an edit reaches the shaders on the next frame.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/DialogControls.h"

namespace qorin::ui {

struct SceneParameterRow {
  int id;             // first edit id
  const char* label;  // empty: no label of its own
  const char* constant;
  uint32_t nameId;
  uint32_t registerIndex;
};
std::span<const SceneParameterRow> sceneParameterRows();

constexpr int kParameterViewWidth = 105;
constexpr int kParameterViewHeight = 106;
constexpr int kParameterRedraw = 1;  // button "更新"

struct SceneBlockAccess {
  // The block's float4 values (a whole number of registers), empty when absent.
  std::function<std::vector<float>(uint32_t nameId)> read;
  std::function<void(const char* name, uint32_t nameId, const std::vector<float>& values)> write;
};
// Reads and writes the shader constant store itself.
SceneBlockAccess constantStoreAccess();
// Reads and writes the frame's scene constant blocks (sceneConstants()).
SceneBlockAccess sceneConstantsAccess();
// The access every new parameter view uses (the frame's blocks until set).
void setSceneBlockAccess(SceneBlockAccess access);
SceneBlockAccess sceneBlockAccess();

class SceneParameterView {
 public:
  explicit SceneParameterView(SceneBlockAccess access = sceneBlockAccess()) : access_(std::move(access)) {}

  // Creation, button 1 and command 9999: every value into its edit.
  void redraw();
  // EN_UPDATE of an edit box: every value edit (all but 105 and 106) back
  // into the blocks, as decimal numbers ("%f" text; what does not parse is 0).
  void editChanged(int id, const std::string& text);

  const DialogControls& controls() const { return controls_; }

 private:
  SceneBlockAccess access_;
  DialogControls controls_;
  bool busy_ = false;
};

}  // namespace qorin::ui
