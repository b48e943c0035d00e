// A paste into Memo1 at scale: the bytes of INPUT are put on the clipboard as plain text, the
// way another program's copy arrives, and go into Memo1 of a shown Form1 with Ctrl+V, through
// the box's own paste path. Run on the offscreen platform by bench/compare.
//
//   tf-bench-paste INPUT
//
// Prints "<paste seconds> <paste and window update seconds> <Memo1 line count> <processor
// seconds of the paste and update>", wall-clock but the last.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/window/Application.h"
#include "platform/window/qt/QtBackend.h"
#include "ui/Unit1.h"

namespace {

using tf::bench::SecondsSince;

QByteArray ReadWhole(const char* path) {
  const std::string bytes = tf::bench::ReadWholeFile(path);
  return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

// The processor time the process has used so far (user and system, all threads).
double ProcessorSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tf-bench-paste INPUT\n", stderr);
    return 2;
  }
  const QByteArray input = ReadWhole(argv[1]);
  tf::TApplication application;
  tf::Application->CreateForm(Form1);
  if (Form1 == nullptr)
    return 1;  // the failure display has said why
  Form1->Show();
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("text/plain"), input);
  QApplication::clipboard()->setMimeData(mime);
  auto& memo1 = *Form1->Native().window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  memo1.setFocus();
  QApplication::processEvents();

  const double processorAtStart = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QApplication::sendEvent(&memo1, &press);
  QApplication::sendEvent(&memo1, &release);
  const double paste = SecondsSince(start);
  QApplication::processEvents();
  const double pasteAndUpdate = SecondsSince(start);
  const double processor = ProcessorSeconds() - processorAtStart;

  std::printf("%.6f %.6f %lld %.6f\n", paste, pasteAndUpdate,
              static_cast<long long>(Form1->Memo1->Lines().Count()), processor);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tf::bench::MainReportingFailures("tf-bench-paste", Run, argc, argv);
}
