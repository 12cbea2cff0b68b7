#pragma once
// Message boxes: the few failures the viewer shows the user. The window layer
// installs a presenter (SDL's message box); without one the message goes to
// stderr. Tests install a recorder.
#include <functional>
#include <string>

namespace qorin {

constexpr unsigned kMbOk = 0x00;
constexpr unsigned kMbIconExclamation = 0x30;

using MessageBoxPresenter = std::function<void(const std::string& text, const std::string& caption, unsigned flags)>;

void showMessageBox(const std::string& text, const std::string& caption, unsigned flags);
void setMessageBoxPresenter(MessageBoxPresenter presenter);

}  // namespace qorin
