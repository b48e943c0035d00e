// Qt side of the application object: a QApplication whose every event delivery runs inside the
// guard, the default title and icon, the forms it owns and the end when the main window closes.
#include "platform/window/Application.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QString>
#include <cassert>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "platform/window/Rules.h"
#include "platform/window/qt/QtBackend.h"

namespace tf {

TApplication* Application = nullptr;

namespace {

// The outer guard: an error that escapes the handling of any event, outside the innermost
// guards of the components, is shown and goes no further, so it never unwinds through Qt's
// event loop.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv, std::function<void()> handleCurrentException)
      : QApplication(argc, argv), handleCurrentException_(std::move(handleCurrentException)) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      handleCurrentException_();
      return false;
    }
  }

 private:
  std::function<void()> handleCurrentException_;
};

// Runs before QApplication exists, since Qt reads these settings when it starts.
void PrepareQt() {
  // The window layer scales by the screen's density itself; Qt's own scaling would scale the
  // same sizes a second time and hide the real density behind a device pixel ratio.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// Qt ends the process with abort() when its platform plugin cannot start: no display, or one
// that does not answer. While QApplication starts, its messages are therefore held: a fatal one
// becomes one line on standard error and exit status 1, and once Qt is up the held ones go on
// to the handler that was installed before, as they would have.
class StartupMessages {
 public:
  StartupMessages() : previous_(qInstallMessageHandler(&StartupMessages::Hold)) {}
  ~StartupMessages() {
    qInstallMessageHandler(previous_);
    for (const Held& held : held_) {
      const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
      if (previous_ != nullptr) {
        previous_(held.type, context, held.text);
      } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(held.type, context, held.text)));
      }
    }
    held_.clear();
  }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

 private:
  struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
      NoWindowSystem();
    }
    held_.push_back({type, QByteArray(context.category), text});
  }

  [[noreturn]] static void NoWindowSystem() {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty()) {
      std::fputs(
          "typed-files: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
          "unset)\n",
          stderr);
    } else {
      std::fprintf(stderr, "typed-files: cannot open the window: the display %s does not answer\n",
                   (display.isEmpty() ? wayland : display).constData());
    }
    std::fflush(stderr);
    std::_Exit(1);  // nothing has been done yet that an orderly end would have to finish
  }

  QtMessageHandler previous_;
  static inline std::vector<Held> held_;
};

// Forms are drawn for the design font, which this system does not have; Liberation Sans has its
// proportions (the labels' widths come out as designed), DejaVu Sans is the fallback. Both have
// Cyrillic.
void SubstituteDesignFont() {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

}  // namespace

class TApplication::Impl {
 public:
  Impl(int& argc, char** argv, TApplication& owner)
      : qt(argc, argv, [&owner] { owner.HandleCurrentException(); }) {}

  GuardedApplication qt;
  std::string title;
  // Destroyed before `qt`; the first one is the main window.
  std::vector<std::unique_ptr<TForm>> forms;
};

TApplication::TApplication(int& argc, char** argv) {
  assert(Application == nullptr && "one application object per process");
  // A write past the file-size limit would otherwise kill the program with its window; ignored,
  // the write fails (EFBIG, or fewer bytes), and the run shows that as its I/O error.
  std::signal(SIGXFSZ, SIG_IGN);
  PrepareQt();
  {
    const StartupMessages heldWhileQtStarts;
    impl_ = std::make_unique<Impl>(argc, argv, *this);
  }
  Application = this;
  SubstituteDesignFont();
  QGuiApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program
  impl_->title = TitleFromProgramPath(QCoreApplication::applicationFilePath().toStdString());
  if (QFile::exists(QStringLiteral(":/MAINICON"))) {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
  }
  // The window system matches the running windows with the desktop entry of this name.
  if (QFile entry(QStringLiteral(":/DESKTOPENTRY")); entry.open(QFile::ReadOnly)) {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(entry.readAll()));
  }
}

TApplication::~TApplication() {
  impl_->forms.clear();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (OnInitialize) {
    OnInitialize();
  }
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  if (impl_->forms.empty()) {
    form->Native().window.onClosed = [this] { Terminate(); };
  }
  impl_->forms.push_back(std::move(form));
}

void TApplication::Run() {
  if (TForm* main = MainForm()) {
    // Linux has no start-up show request, so the main window opens in its designed state.
    main->Show();
    QApplication::exec();
  }
}

void TApplication::Terminate() {
  QCoreApplication::quit();
}

const std::string& TApplication::Title() const noexcept {
  return impl_->title;
}

TForm* TApplication::MainForm() const noexcept {
  return impl_->forms.empty() ? nullptr : impl_->forms.front().get();
}

void TApplication::HandleCurrentException() noexcept {
  const std::string message = CurrentExceptionMessage();
  // No press or drag stays in progress behind the box.
  if (QWidget* grabber = QWidget::mouseGrabber()) {
    grabber->releaseMouse();
  }
  ShowException(message);
}

void TApplication::ShowException(std::string_view message) {
  ErrorBox::Show(QString::fromStdString(impl_->title),
                 QString::fromStdString(WithFinalPeriod(message)));
}

}  // namespace tf
