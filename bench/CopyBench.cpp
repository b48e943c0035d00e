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
#include <string_view>

#include "bench/BenchSupport.h"
#include "platform/window/Application.h"
#include "platform/window/qt/QtBackend.h"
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
  tf::Application->CreateForm(Form1);
  if (Form1 == nullptr)
    return 1;  // the failure display has said why
  Form1->Show();
  tf::TMemoLines& lines = Form1->Memo2->Lines();
  lines.BeginUpdate();
  for (std::string_view rest = input; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    lines.Append(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  lines.EndUpdate();
  QWidget& memo2 = *Form1->Native().window.findChild<QWidget*>(QStringLiteral("Memo2"));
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
