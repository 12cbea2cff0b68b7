#pragma once
// The draw gate and the view's size as the renderer sees them. The frame draws
// nothing until a toolbar command has set viewState to kViewStateShowing.
namespace qorin::app {

constexpr int kViewStateShowing = 3;

int& viewState();

// The view is made at 1024 x 1024 (the back buffer's size); the reciprocals of
// that first client size are what the scene constants carry.
constexpr int kViewCreateSize = 1024;
struct ViewReciprocalSize {
  float width = 1.0f / kViewCreateSize;
  float height = 1.0f / kViewCreateSize;
};
ViewReciprocalSize& viewReciprocalSize();
void storeViewReciprocalSize(int clientWidth, int clientHeight);

}  // namespace qorin::app
