// What the window program says when Qt's platform cannot start: which platform was asked for,
// why it failed in Qt's own words (a plugin that is not installed, a display server that does
// not answer) and what the user can do. Made from the messages Qt gave while it started, which
// the application object holds until then; no window system is needed to make it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace tf {

// One message Qt gave while it started, as its message handler received it.
struct QtStartMessage {
  QtMsgType type = QtWarningMsg;
  QString text;
};

// What of the environment decides where Qt looks for a window system; empty when unset.
struct StartEnvironment {
  QString platform;        // QT_QPA_PLATFORM
  QString display;         // DISPLAY
  QString waylandDisplay;  // WAYLAND_DISPLAY
  QString runtimeDir;      // XDG_RUNTIME_DIR, where a Wayland display's socket is looked for
};

// The lines to write to standard error, without the program's name before each: what failed
// (one line a platform Qt tried), Qt's own messages, and one line on what to do.
QStringList StartFailureLines(const std::vector<QtStartMessage>& messages,
                              const StartEnvironment& environment);

}  // namespace tf
