// The client messages of WindowManagerRequests.h over Xlib; kept apart from the Qt tests, whose
// headers do not go together with Xlib's macros.
#include "tests/gui/WindowManagerRequests.h"

#include <X11/Xlib.h>

namespace tf::test {

bool AskToMaximise(unsigned long window, bool maximised) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  constexpr long kRemove = 0;
  constexpr long kAdd = 1;
  constexpr long kFromAUsersTool = 2;  // the source indication of pagers and such tools
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = maximised ? kAdd : kRemove;
  event.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = kFromAUsersTool;
  const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0;
}

}  // namespace tf::test
