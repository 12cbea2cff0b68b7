#pragma once
// A section of the side panel drawn by the shell (the animation panel, the
// list of failed files, Help): a window at its place in the panel whose title
// bar folds it away (the arrow, or a double click) and, when it can be closed,
// carries a close button; Esc closes it while it has the focus.
namespace qorin::app {

struct PanelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// Begins the section's window at rect (inside an ImGui frame); collapsed is
// kept up to date, open (may be null) is cleared by the close button or Esc.
// Returns whether the contents are to be drawn; endPanelSection follows
// either way.
bool beginPanelSection(const char* label, const PanelRect& rect, bool& collapsed, bool* open);
// wanted (may be null) receives the height the open section's title and
// contents took.
void endPanelSection(float* wanted = nullptr);

}  // namespace qorin::app
