// What a user's tools ask of the window manager about another program's window, sent as they
// send it (EWMH client messages to the root window, from a connection of their own), for the
// tests that run under a real window manager.
#pragma once

namespace tf::test {

// Maximises the X window `window` in both directions, or takes that back, as
// `wmctrl -i -r WINDOW -b add,maximized_vert,maximized_horz` (or `remove,...`) does.
// False when the display cannot be reached.
bool AskToMaximise(unsigned long window, bool maximised);

}  // namespace tf::test
