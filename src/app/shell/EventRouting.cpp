/*
 * Sends one event to one place, in this order of priority. A mouse event goes to the view while
 * the view holds the capture; otherwise a dialog that takes the event gets it, with its index. Any
 * other key event goes to the window, and a mouse event goes to the toolbar outside the view and
 * to the view inside it.
 */
#include "app/shell/EventRouting.h"

#include "ui/DialogSet.h"

namespace qorin::app {

EventRoute routeEvent(const ui::DialogEvent& event, bool viewHoldsCapture, const WindowLayout& layout) {
  if (event.isMouse() && viewHoldsCapture) return {EventTarget::View, -1};
  if (int index = ui::offerDialogEvent(event); index >= 0) return {EventTarget::Dialog, index};
  if (!event.isMouse()) return {EventTarget::Window, -1};
  if (!layout.inView(event.x, event.y)) return {EventTarget::Toolbar, -1};
  return {EventTarget::View, -1};
}

}  // namespace qorin::app
