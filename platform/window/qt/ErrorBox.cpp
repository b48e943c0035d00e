// The failure display's message box over QMessageBox, with the seam through which tests see and
// answer it. Modal for the whole application: no window of the program takes input while shown.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <utility>

#include "platform/window/qt/QtBackend.h"

namespace tf {

namespace {
ErrorBox::Observer g_observer;
}  // namespace

void ErrorBox::SetObserver(Observer observer) {
  g_observer = std::move(observer);
}

void ErrorBox::Show(const QString& caption, const QString& text) {
  const QPointer<QWidget> activeWindow = QApplication::activeWindow();
  const QPointer<QWidget> focusWidget = QApplication::focusWidget();

  // No parent: the box belongs to the application, not to one window, and blocks them all.
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  // The message may hold a line the user typed; it is shown as written, never read as markup.
  box.setTextFormat(Qt::PlainText);
  // Screen readers name the error icon, as they do the system's own error boxes; Qt gives its
  // icon label (named so in Qt's own source) no accessible name.
  if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
    icon->setAccessibleName(QStringLiteral("Error"));
  }
  if (activeWindow != nullptr) {
    box.setScreen(activeWindow->screen());
  }
  if (g_observer) {
    QTimer::singleShot(0, &box, [&box] { g_observer(box); });
  }
  box.exec();

  // The window that was active is active again, also when it was minimised behind the box (its
  // other states, maximised among them, kept): a minimised window cannot be active.
  if (activeWindow != nullptr) {
    if (activeWindow->isMinimized()) {
      activeWindow->setWindowState(activeWindow->windowState() & ~Qt::WindowMinimized);
      activeWindow->show();
    }
    activeWindow->activateWindow();
  }
  if (focusWidget != nullptr) {
    focusWidget->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace tf
