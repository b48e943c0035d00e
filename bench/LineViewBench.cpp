// Micro-benchmarks of Memo2's line view beside the stock text box with Memo1's layout, in one
// process on the offscreen platform: the first paint of one long unbroken line of digits (as a
// user's number without separators would give), a run's million lines appended and painted, and
// a screen reader's sentence query at the end of a million-line listing. bench/compare and the docs
// read the figures; nothing here asserts a speed.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <memory>
#include <string>

#include "platform/window/qt/LineView.h"
#include "platform/window/qt/TextBoxLayout.h"

namespace {

// Memo2's size and wrapping, on a window of its own.
constexpr QSize kBoxSize(121, 137);

std::unique_ptr<QWidget> ShownWindow() {
  auto window = std::make_unique<QWidget>();
  window->resize(kBoxSize);
  window->show();
  return window;
}

// Memo2's view, shown on a window of its own.
struct ShownLineView {
  ShownLineView() {
    view.resize(kBoxSize);
    view.show();
  }
  std::unique_ptr<QWidget> window = ShownWindow();
  tf::LineView view{window.get()};
};

// A run's listing of a million numbers, as the lines the view is given.
const std::string& AMillionListedLines() {
  static const std::string lines = [] {
    std::string text;
    for (long long i = 0; i < 1000000; ++i)
      text += std::to_string(i * 7919 % 100003 - 50000) + "\n";
    return text;
  }();
  return lines;
}

// The box painted once into an image, as its first paint after it was filled.
void PaintOnce(QWidget& viewport) {
  QImage image(viewport.size(), QImage::Format_RGB32);
  viewport.render(&image);
  benchmark::DoNotOptimize(image.constBits());
}

void LineViewPaintsALongLine(benchmark::State& state) {
  ShownLineView shown;
  tf::LineView& view = shown.view;
  const std::string line = std::string(static_cast<std::size_t>(state.range(0)), '7') + "\n";
  for (auto _ : state) {
    view.Clear();
    view.AppendLines(line);
    PaintOnce(*view.viewport());
  }
}

void TextBoxPaintsALongLine(benchmark::State& state) {
  const auto window = ShownWindow();
  QPlainTextEdit box(window.get());
  box.setReadOnly(true);
  box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box.resize(kBoxSize);
  box.show();
  const QString line(static_cast<qsizetype>(state.range(0)), u'7');
  for (auto _ : state) {
    state.PauseTiming();
    tf::UseTextBoxLayout(box);
    state.ResumeTiming();
    box.setPlainText(line);
    PaintOnce(*box.viewport());
  }
}

// A run's listing: a million numbers appended in one go into the emptied view, then painted.
void LineViewAppendsAMillionLines(benchmark::State& state) {
  ShownLineView shown;
  tf::LineView& view = shown.view;
  const std::string& lines = AMillionListedLines();
  for (auto _ : state) {
    view.Clear();
    view.AppendLines(lines);
    PaintOnce(*view.viewport());
  }
}

void SentenceAtTheEnd(benchmark::State& state) {
  ShownLineView shown;
  tf::LineView& view = shown.view;
  const std::string& lines = AMillionListedLines();
  view.AppendLines(lines);
  QAccessibleTextInterface& text = *QAccessible::queryAccessibleInterface(&view)->textInterface();
  const int end = text.characterCount();
  for (auto _ : state) {
    int start = -1;
    int stop = -1;
    benchmark::DoNotOptimize(text.textAtOffset(end, QAccessible::SentenceBoundary, &start, &stop));
  }
}

BENCHMARK(LineViewPaintsALongLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(TextBoxPaintsALongLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(LineViewAppendsAMillionLines)->Unit(benchmark::kMillisecond);
BENCHMARK(SentenceAtTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QAccessible::installFactory(&tf::LineView::AccessibleInterface);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
