#include "app/shell/ViewState.h"

#include "platform/core/ProcessContext.h"

namespace qorin::app {

namespace {
struct ViewStateSlot {
  int state = 0;
  ViewReciprocalSize reciprocalSize;
};
}  // namespace

int& viewState() { return currentContext().get<ViewStateSlot>().state; }

ViewReciprocalSize& viewReciprocalSize() { return currentContext().get<ViewStateSlot>().reciprocalSize; }

void storeViewReciprocalSize(int clientWidth, int clientHeight) {
  // An empty client area would give infinities to the shaders; keep the last size.
  if (clientWidth > 0) viewReciprocalSize().width = 1.0f / static_cast<float>(clientWidth);
  if (clientHeight > 0) viewReciprocalSize().height = 1.0f / static_cast<float>(clientHeight);
}

}  // namespace qorin::app
