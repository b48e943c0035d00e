// The application object: start-up, the forms it owns, the event loop with its guard, the
// failure display and the end of the program. One per process, reachable as `Application`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/Forms.h"

namespace tf {

class TApplication {
 public:
  class Impl;
  // Creates the window system's application: the icon resource "MAINICON" becomes the
  // application's icon and the default title is made from the program's path. The program
  // takes no command line, so none is passed on: the window system's own options (a window
  // title, a geometry, a platform, a style) cannot change what the program does.
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The start-up hook: runs OnInitialize when one is installed.
  void Initialize();
  // Creates a form of class T and stores it in `reference`; the first form created becomes the
  // main window. Runs inside the guard.
  template <class T>
  void CreateForm(T*& reference) {
    Guarded([&] {
      auto form = std::make_unique<T>();
      reference = form.get();
      AddForm(std::move(form));
    });
  }
  // Shows the main window and runs the event loop until the application terminates.
  void Run();
  // Ends the event loop; closing the main window calls it.
  void Terminate();

  const std::string& Title() const noexcept;
  TForm* MainForm() const noexcept;

  // Runs `action`; an error that escapes it is shown by the failure display and goes no further.
  // A template, not a std::function: it wraps the handling of every window message.
  template <typename Action>
  void Guarded(Action&& action) noexcept {
    try {
      action();
    } catch (...) {
      HandleCurrentException();
    }
  }

  std::function<void()> OnInitialize;

 private:
  void AddForm(std::unique_ptr<TForm> form);
  void HandleCurrentException() noexcept;
  // The failure display: a modal error box with `message` (final "." rule) and the title.
  void ShowException(std::string_view message);

  std::unique_ptr<Impl> impl_;
  std::string title_;
  // Destroyed before impl_, the window system's application; the first one is the main window.
  std::vector<std::unique_ptr<TForm>> forms_;
};

// The one application object while it exists, else nullptr.
extern TApplication* Application;

}  // namespace tf
