// Qt side of the application object: a QApplication whose every event delivery runs inside the
// guard, the default title, icon and desktop entry, the event loop and the error box.
#include "platform/window/Application.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/window/Backend.h"
#include "platform/window/ProgramTitle.h"
#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/window/qt/StartFailure.h"

namespace tf {

namespace {

// Runs before QApplication exists, since Qt reads these settings when it starts.
void PrepareQt() {
  // The window layer scales by the screen's density itself; Qt's own scaling would scale the
  // same sizes a second time and hide the real density behind a device pixel ratio.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// Qt ends the process with abort() when its platform plugin cannot start: no display, one that
// does not answer, a platform asked for that is not installed. While QApplication starts, its
// messages are therefore held: a fatal one ends the program with status 1 and lines on standard
// error that name what failed with Qt's own reasons (StartFailure.h), and once Qt is up the held
// ones go on to the handler that was installed before, as they would have.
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
    held_.push_back({type, QByteArray(context.category), text});
    if (type == QtFatalMsg) {
      NoWindowSystem();
    }
  }

  [[noreturn]] static void NoWindowSystem() {
    std::vector<QtStartMessage> messages;
    messages.reserve(held_.size());
    for (const Held& held : held_)
      messages.push_back({held.type, held.text});
    const StartEnvironment environment{
        .platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")),
        .display = QString::fromLocal8Bit(qgetenv("DISPLAY")),
        .waylandDisplay = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY")),
        .runtimeDir = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")),
    };
    for (const QString& line : StartFailureLines(messages, environment))
      std::fprintf(stderr, "typed-files: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);  // nothing has been done yet that an orderly end would have to finish
  }

  QtMessageHandler previous_;
  static inline std::vector<Held> held_;
};

// The program file as the system reports the running program: the file itself, also when it
// was started through a symbolic link of another name. Read before QApplication exists, whose
// command line starts with the title made from it.
std::string RunningProgramPath() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toStdString();
}

// Forms are drawn for the design font, which this system does not have; Liberation Sans has its
// proportions (the labels' widths come out as designed), DejaVu Sans is the fallback. Both have
// Cyrillic.
void SubstituteDesignFont() {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

// Qt's own texts (a box's context menu, the message box's button) in the user's language, from
// the translations Qt ships (qt6-translations-l10n on Debian); the program's own texts are the
// form's and the errors', which go through no translation and stay as they are. Without a
// translation for the language Qt's English texts stay.
void LoadQtTranslations() {
  auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator.release());
  }
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv,
                                       std::function<void()> handleCurrentException)
    : QApplication(argc, argv), handleCurrentException_(std::move(handleCurrentException)) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    handleCurrentException_();
    return false;
  }
}

TApplication::Impl::Impl(TApplication& owner)
    : title_(TitleFromProgramPath(RunningProgramPath())), programName_(title_) {
  // A write past the file-size limit would otherwise kill the program with its window; ignored,
  // the write fails (EFBIG, or fewer bytes), and the run shows that as its I/O error.
  std::signal(SIGXFSZ, SIG_IGN);
  PrepareQt();
  argv_ = {programName_.data(), nullptr};
  {
    const StartupMessages heldWhileQtStarts;
    qt_ = std::make_unique<GuardedApplication>(argc_, argv_.data(),
                                               [&owner] { owner.HandleCurrentException(); });
  }
  SubstituteDesignFont();
  LoadQtTranslations();
  QAccessible::installFactory(&FormWindow::AccessibleInterface);
  QAccessible::installFactory(&LineView::AccessibleInterface);
  QGuiApplication::setQuitOnLastWindowClosed(false);  // the main window's close ends the program
  if (QFile::exists(QStringLiteral(":/MAINICON"))) {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
  }
  // The window system matches the running windows with the desktop entry of this name.
  if (QFile entry(QStringLiteral(":/DESKTOPENTRY")); entry.open(QFile::ReadOnly)) {
    QGuiApplication::setDesktopFileName(QString::fromUtf8(entry.readAll()));
  }
}

void TApplication::Impl::Run(TForm& main) {
  // Linux has no start-up show request, so the main window opens in its designed state.
  main.Show();
  QApplication::exec();
}

void TApplication::Impl::Terminate() {
  QCoreApplication::quit();
}

void TApplication::Impl::CancelPointerCapture() {
  if (QWidget* grabber = QWidget::mouseGrabber()) {
    grabber->releaseMouse();
  }
}

void TApplication::Impl::ShowErrorBox(const std::string& caption, const std::string& text) {
  ErrorBox::Show(QString::fromStdString(caption), QString::fromStdString(text));
}

}  // namespace tf
