#pragma once
// "parameterBox" ("Shader Parameter"): the scene constants the shaders
// receive, editable. Made hidden; the inspection menu shows it.
#include "ui/ModelessDialog.h"
#include "ui/SceneParameterView.h"

namespace qorin::ui {

class ParameterBox : public ModelessDialog {
 public:
  ParameterBox();
  SceneParameterView& view() { return view_; }
  void onCommand(int command) override;

 protected:
  void drawContents() override;

 private:
  SceneParameterView view_;
};

}  // namespace qorin::ui
