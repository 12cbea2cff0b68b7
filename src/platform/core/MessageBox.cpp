/*
 * Sends message boxes to the presenter held in the current context; with none set, the caption and
 * text go to stderr as one line.
 */
#include "platform/core/MessageBox.h"

#include <cstdio>

#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {
struct PresenterSlot {
  MessageBoxPresenter presenter;
};
MessageBoxPresenter& presenter() { return currentContext().get<PresenterSlot>().presenter; }
}  // namespace

void showMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (presenter()) {
    presenter()(text, caption, flags);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}
void setMessageBoxPresenter(MessageBoxPresenter p) { presenter() = std::move(p); }

}  // namespace qorin
