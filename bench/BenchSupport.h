// What the window benchmarks share: reading the input file whole, wall-clock seconds since a
// start, and a main that turns any exception into one line and status 1, so that a failed run
// voids its figure visibly instead of ending in terminate.
#pragma once

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tf::bench {

inline std::string ReadWholeFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error(std::string("cannot open ") + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `run(argc, argv)` and gives its status; an exception ends it with "NAME: what" on
// standard error and status 1.
template <typename Run>
int MainReportingFailures(const char* name, Run run, int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown error\n", name);
  }
  return 1;
}

}  // namespace tf::bench
