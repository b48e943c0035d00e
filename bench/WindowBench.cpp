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
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/window/Application.h"
#include "ui/Unit1.h"

namespace {

std::string ReadWhole(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error(std::string("cannot open ") + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
  std::string input = ReadWhole(argv[1]);
  if (::chdir(argv[2]) != 0) {
    std::perror("tf-bench-window: WORKDIR");
    return 2;
  }
  int qtArgc = 1;
  tf::TApplication application(qtArgc, argv);
  tf::Application->CreateForm(Form1);
  if (Form1 == nullptr)
    return 1;  // the failure display has said why
  Form1->Show();
  Form1->Memo1->SetText(input);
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
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {  // a failed run or input: the figure is void
    std::fprintf(stderr, "tf-bench-window: %s\n", error.what());
    return 1;
  } catch (...) {  // anything else voids the figure too, said so rather than by terminate
    std::fputs("tf-bench-window: unknown error\n", stderr);
    return 1;
  }
}
