#include "platform/core/MessageBox.h"

#include <cstdio>

namespace qorin {
namespace {
MessageBoxPresenter& presenter() {
  static MessageBoxPresenter p;
  return p;
}
}  // namespace

void showMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (presenter()) {
    presenter()(text, caption, flags);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}
void setMessageBoxPresenter(MessageBoxPresenter p) { presenter() = std::move(p); }
void resetMessageBoxPresenter() { presenter() = nullptr; }

}  // namespace qorin
