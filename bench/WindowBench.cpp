// Button1Click at scale: the lines of INPUT go into Memo1 of a shown Form1, and one press of the
// button is timed, filling Memo2 included, then the events it left are processed until the
// window is up to date again. Run on the offscreen platform by bench/compare.
//
//   tf-bench-window INPUT WORKDIR
//
// Prints "<click seconds> <click and window update seconds> <Memo2 line count> <processor
// seconds of the click and update>", wall-clock but the last. The data file
// is WORKDIR/File.dat, since the command always uses File.dat in the current directory.
#include <unistd.h>

#include <QApplication>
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

// The processor time the process has used so far (user and system, all threads).
double ProcessorSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tf-bench-window INPUT WORKDIR\n", stderr);
    return 2;
  }
  std::string input = tf::bench::ReadWholeFile(argv[1]);
  if (::chdir(argv[2]) != 0) {
    std::perror("tf-bench-window: WORKDIR");
    return 2;
  }
  tf::TApplication application;
  tf::Application->CreateForm(Form1);
  if (Form1 == nullptr)
    return 1;  // the failure display has said why
  Form1->Show();
  Form1->Native()
      .window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
      ->setPlainText(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())));
  // The window program holds the typed lines only in Memo1: the file's copy goes.
  std::string().swap(input);
  QApplication::processEvents();

  const double processorAtStart = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  Form1->Button1Click(*Form1->Button1);
  const double click = SecondsSince(start);
  QApplication::processEvents();
  const double clickAndUpdate = SecondsSince(start);
  const double processor = ProcessorSeconds() - processorAtStart;

  std::printf("%.6f %.6f %lld %.6f\n", click, clickAndUpdate,
              static_cast<long long>(Form1->Memo2->Lines().Count()), processor);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tf::bench::MainReportingFailures("tf-bench-window", Run, argc, argv);
}
