// Memo2's width and font changed at scale: the lines of INPUT are listed into Memo2 of a shown
// Form1 as a run's listing goes in, then Memo2 is made 10 pixels narrower, and then given
// another font, each timed until the window is up to date again (the box's rows at its new width
// and font, and its repaint). Run on the offscreen platform by bench/compare.
//
//   tf-bench-memo2-width INPUT
//
// Prints "<width change seconds> <font change seconds> <Memo2 line count>", wall-clock.
#include <QApplication>
#include <QFont>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/ListedForm.h"
#include "platform/window/Application.h"
#include "ui/Unit1.h"

namespace {

using tf::bench::SecondsSince;

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tf-bench-memo2-width INPUT\n", stderr);
    return 2;
  }
  const std::string input = tf::bench::ReadWholeFile(argv[1]);
  tf::TApplication application;
  QWidget* const listed = tf::bench::ShowFormListing(input);
  if (listed == nullptr)
    return 1;  // the failure display has said why
  QWidget& memo2 = *listed;
  tf::TMemoLines& lines = Form1->Memo2->Lines();
  QApplication::processEvents();

  auto start = std::chrono::steady_clock::now();
  memo2.resize(memo2.width() - 10, memo2.height());
  QApplication::processEvents();
  const double width = SecondsSince(start);

  QFont font = memo2.font();
  font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() + 3 : 15);
  start = std::chrono::steady_clock::now();
  memo2.setFont(font);
  QApplication::processEvents();
  const double fontChange = SecondsSince(start);

  std::printf("%.6f %.6f %lld\n", width, fontChange, static_cast<long long>(lines.Count()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tf::bench::MainReportingFailures("tf-bench-memo2-width", Run, argc, argv);
}
