// Preloaded into a Qt Widgets program (LD_PRELOAD) to time its start-up: once the first window
// has been painted, it is closed as a user would close it, so the program runs its ordinary
// end. The same library goes into both programs compared, so its cost cancels.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kGiveUpMilliseconds = 20000;

class CloseOnFirstPaint final : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!armed_ || event->type() != QEvent::Paint)
      return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr)
      return false;
    // The first painted widget may be any part of the window: a parent that its children
    // cover wholly gets no paint event of its own.
    QWidget* window = widget->window();
    armed_ = false;
    // Queued, so the whole pass of painting that is starting now completes first.
    QTimer::singleShot(0, window, &QWidget::close);
    return false;
  }

 private:
  bool armed_ = true;
};

void InstallWhenTheApplicationStarts() {
  auto* filter = new CloseOnFirstPaint;
  filter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
  // A program that never paints a window would otherwise run until killed.
  QTimer::singleShot(kGiveUpMilliseconds, [] {
    std::fputs("no window was painted\n", stderr);
    std::_Exit(3);
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWhenTheApplicationStarts)
