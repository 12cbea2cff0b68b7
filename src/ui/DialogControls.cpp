/*
 * Stores the text, check state and enabled state of a dialog's controls in maps keyed by control
 * id, and counts every write that changes one. Each setter first compares with the current value,
 * so a repeated refresh leaves the count unchanged. parseUnsigned lets setNumber treat an edit
 * that shows " 42 " as already showing 42.
 */
#include "ui/DialogControls.h"

namespace qorin::ui {

bool parseUnsigned(const std::string& text, uint32_t& value) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  size_t digits = 0;
  uint64_t v = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    v = v * 10 + static_cast<uint64_t>(text[at] - '0');
    // Saturating at each digit keeps v within 64 bits: "99999999999" gives 4294967295.
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
    ++at;
    ++digits;
  }
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // Text with no digits, or with anything but spaces or tabs after them, is rejected; "12a" and ""
  // both return false and leave value unchanged.
  if (digits == 0 || at != text.size()) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

const std::string& DialogControls::text(int id) const {
  // An unknown id reads as empty text through one static string, so the returned reference stays
  // valid.
  static const std::string empty;
  auto it = texts_.find(id);
  return it == texts_.end() ? empty : it->second;
}

void DialogControls::setText(int id, const std::string& text) {
  auto it = texts_.find(id);
  if (it != texts_.end() && it->second == text) return;
  texts_[id] = text;
  ++writes_;
}

void DialogControls::setNumber(int id, uint32_t value) {
  uint32_t shown = 0;
  // An edit showing "007" already shows 7, so nothing is written.
  if (parseUnsigned(text(id), shown) && shown == value) return;
  setText(id, std::to_string(value));
}

bool DialogControls::checked(int id) const {
  auto it = checks_.find(id);
  return it != checks_.end() && it->second;
}

void DialogControls::setChecked(int id, bool on) {
  if (checked(id) == on) return;
  checks_[id] = on;
  ++writes_;
}

bool DialogControls::enabled(int id) const {
  auto it = disabled_.find(id);
  // Only ids explicitly disabled report false; ids never set are enabled.
  return it == disabled_.end() || !it->second;
}

void DialogControls::setEnabled(int id, bool on) {
  if (enabled(id) == on) return;
  disabled_[id] = !on;
  ++writes_;
}

}  // namespace qorin::ui
