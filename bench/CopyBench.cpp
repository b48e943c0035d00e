// A copy of Memo2 at scale: the lines of INPUT are listed into Memo2 of a shown Form1 as a run's
// listing goes in, then Ctrl+A and Ctrl+C on Memo2 put the whole box on the clipboard. Run on the
// offscreen platform by bench/compare.
//
//   tf-bench-copy INPUT
//
// Prints "<copy seconds> <bytes of text copied> <Memo2 line count>", wall-clock.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/ListedForm.h"
#include "platform/window/Application.h"
#include "ui/Unit1.h"

namespace {

using tf::bench::SecondsSince;

void Press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(&widget, &press);
  QApplication::sendEvent(&widget, &release);
}

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tf-bench-copy INPUT\n", stderr);
    return 2;
  }
  const std::string input = tf::bench::ReadWholeFile(argv[1]);
  tf::TApplication application;
  QWidget* const listed = tf::bench::ShowFormListing(input);
  if (listed == nullptr)
    return 1;  // the failure display has said why
  QWidget& memo2 = *listed;
  tf::TMemoLines& lines = Form1->Memo2->Lines();
  memo2.setFocus();
  QApplication::processEvents();

  const auto start = std::chrono::steady_clock::now();
  Press(memo2, Qt::Key_A, Qt::ControlModifier);
  Press(memo2, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  const auto bytes = copied != nullptr ? copied->text().toUtf8().size() : 0;
  const double copy = SecondsSince(start);

  std::printf("%.6f %lld %lld\n", copy, static_cast<long long>(bytes),
              static_cast<long long>(lines.Count()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tf::bench::MainReportingFailures("tf-bench-copy", Run, argc, argv);
}
