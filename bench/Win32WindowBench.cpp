// Button1Click at scale on the Win32 backend, run under Wine by bench/compare: the lines of
// INPUT go into Memo1 of a shown Form1 with WM_SETTEXT, and one press of the button is timed
// until the window has processed what the press left. A second thread watches File.dat and
// notes when it holds all the records, which is when the input has been counted, fetched and
// written; it never touches a window.
//
//   tf-bench-win32-window INPUT WORKDIR
//
// Prints "<seconds until File.dat is complete> <click and window update seconds> <Memo2 line
// count> <processor seconds of the click and update>", wall-clock but the last.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/BenchSupport.h"
#include "platform/window/Application.h"
#include "platform/window/win32/Win32Backend.h"
#include "ui/Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

// The input's lines as the box holds them: UTF-16 with CR LF. Benchmark inputs are ASCII.
std::wstring BoxText(const std::string& input) {
  std::wstring text;
  text.reserve(input.size() + input.size() / 4);
  for (const char c : input) {
    if (c == '\n')
      text += L'\r';
    text += static_cast<wchar_t>(static_cast<unsigned char>(c));
  }
  return text;
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The processor time the process has used so far (user and system, all threads).
double ProcessorSeconds() {
  FILETIME created{}, exited{}, kernel{}, user{};
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;  // 100 ns ticks
}

std::int64_t DataFileSize() {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(L"File.dat", GetFileExInfoStandard, &data) == FALSE)
    return -1;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow);
}

void ProcessPendingMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tf-bench-win32-window INPUT WORKDIR\n", stderr);
    return 2;
  }
  const std::string input = tf::bench::ReadWholeFile(argv[1]);
  const std::int64_t records =
      static_cast<std::int64_t>(std::count(input.begin(), input.end(), '\n'));
  if (::SetCurrentDirectoryA(argv[2]) == FALSE) {
    std::fprintf(stderr, "tf-bench-win32-window: cannot enter %s\n", argv[2]);
    return 2;
  }
  ::DeleteFileW(L"File.dat");  // the watcher must not take an old file for this run's
  tf::TApplication application;
  tf::Application->CreateForm(Form1);
  if (Form1 == nullptr)
    return 1;  // the failure display has said why
  Form1->Show();
  ::SetWindowTextW(Form1->Memo1->Native().Window(), BoxText(input).c_str());
  ProcessPendingMessages();

  std::atomic<bool> clicked{false};
  std::atomic<bool> done{false};
  Clock::time_point start;
  Clock::duration untilComplete{};
  std::thread watcher([&] {
    while (!clicked.load())
      std::this_thread::yield();
    while (!done.load() && DataFileSize() < records * 4)
      ::Sleep(1);
    untilComplete = Clock::now() - start;
  });

  const double processorAtStart = ProcessorSeconds();
  start = Clock::now();
  clicked.store(true);
  Form1->Button1Click(*Form1->Button1);
  ProcessPendingMessages();
  const Clock::duration clickAndUpdate = Clock::now() - start;
  const double processor = ProcessorSeconds() - processorAtStart;
  done.store(true);
  watcher.join();

  std::printf("%.6f %.6f %lld %.6f\n", Seconds(untilComplete), Seconds(clickAndUpdate),
              static_cast<long long>(Form1->Memo2->Lines().Count()), processor);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tf::bench::MainReportingFailures("tf-bench-win32-window", Run, argc, argv);
}
