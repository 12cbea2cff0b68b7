#include "app/shell/ViewState.h"

namespace qorin::app {

int& viewState() {
  static int state = 0;
  return state;
}

ViewReciprocalSize& viewReciprocalSize() {
  static ViewReciprocalSize size;
  return size;
}

void storeViewReciprocalSize(int clientWidth, int clientHeight) {
  // An empty client area would give infinities to the shaders; keep the last size.
  if (clientWidth > 0) viewReciprocalSize().width = 1.0f / static_cast<float>(clientWidth);
  if (clientHeight > 0) viewReciprocalSize().height = 1.0f / static_cast<float>(clientHeight);
}

void resetViewState() {
  viewState() = 0;
  viewReciprocalSize() = ViewReciprocalSize{};
}

}  // namespace qorin::app
