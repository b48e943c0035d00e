// The one driver interface the behaviour table is played through: a fresh Form1 on one window
// backend, real input events for each step, and what the failure box showed. QtWindowDriver.cpp
// and Win32WindowDriver.cpp implement it; the test links exactly one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/behaviour/Scenario.h"
#include "ui/Unit1.h"

namespace tf::test {

// One failure box, read while it was shown and then closed with OK.
struct BoxSeen {
  std::string text;     // as the user reads it (markup it was drawn as is taken as drawn)
  std::string caption;  // UTF-8
  std::vector<std::string> memo2;  // Memo2's display lines at that moment
};

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  virtual Backend Which() const = 0;
  // A new Form1 laid out for `pixelsPerInch`, shown and active as at the program's start; any
  // earlier one is destroyed first.
  virtual TForm1& Start(int pixelsPerInch) = 0;
  // Plays one step and returns once its effects (a whole run and its failure box among them)
  // are over.
  virtual void Play(const Step& step) = 0;
  // The boxes shown since Start, in order.
  virtual const std::vector<BoxSeen>& Boxes() const = 0;
  // Destroys the form.
  virtual void Stop() = 0;
};

// The backend this test program is built for.
std::unique_ptr<WindowDriver> MakeWindowDriver();

// The display lines of `memo` as the command sees them (TMemoLines' count and fetch).
std::vector<std::string> DisplayLines(TMemo& memo);

}  // namespace tf::test
