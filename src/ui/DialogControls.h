#pragma once
// What a dialog's edit boxes and check boxes show, kept apart from the window
// that draws them. The dialog's logic writes them while it refreshes; the
// window shows them and reports what the user typed or clicked. Every write
// that changes a control is counted, so a refresh that finds everything
// already shown can be seen to write nothing.
#include <cstdint>
#include <map>
#include <string>

namespace qorin::ui {

class DialogControls {
 public:
  const std::string& text(int id) const;
  // Writes the text when it differs from what the edit shows.
  void setText(int id, const std::string& text);
  // Writes the decimal number unless the edit already shows that number.
  void setNumber(int id, uint32_t value);
  // What the user typed (not counted as a write of the dialog).
  void userText(int id, const std::string& text) { texts_[id] = text; }

  bool checked(int id) const;
  void setChecked(int id, bool checked);
  void userChecked(int id, bool checked) { checks_[id] = checked; }

  // Controls are enabled unless disabled.
  bool enabled(int id) const;
  void setEnabled(int id, bool enabled);

  uint32_t writes() const { return writes_; }

 private:
  std::map<int, std::string> texts_;
  std::map<int, bool> checks_;
  std::map<int, bool> disabled_;
  uint32_t writes_ = 0;
};

// An unsigned decimal number with optional spaces around it; values past
// 32 bits saturate. False for anything else (an empty edit included).
bool parseUnsigned(const std::string& text, uint32_t& value);

}  // namespace qorin::ui
