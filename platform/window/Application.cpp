// The parts of the application object written once: the one object per process, the title, the
// forms it owns with the main window first, the guard and the failure display's text. The
// backend's TApplication::Impl runs the window system's application, event loop and error box.
#include "platform/window/Application.h"

#include <cassert>
#include <exception>
#include <utility>

#include "base/Exception.h"
#include "base/FailureText.h"
#include "platform/window/Backend.h"

namespace tf {
namespace {

// The message of the exception being handled (only inside a catch): an Exception's message,
// another standard exception's what(), or a fixed text for anything else.
std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "An error of unknown kind";
  }
}

}  // namespace

TApplication* Application = nullptr;

TApplication::TApplication() {
  assert(Application == nullptr && "one application object per process");
  Application = this;
  impl_ = std::make_unique<Impl>(*this);
  title_ = impl_->ProgramTitle();
}

TApplication::~TApplication() {
  forms_.clear();
  impl_.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (OnInitialize)
    OnInitialize();
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  if (forms_.empty())
    form->Native().SetOnClosed([this] { Terminate(); });
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (TForm* main = MainForm())
    impl_->Run(*main);
}

void TApplication::Terminate() {
  impl_->Terminate();
}

const std::string& TApplication::Title() const noexcept {
  return title_;
}

TForm* TApplication::MainForm() const noexcept {
  return forms_.empty() ? nullptr : forms_.front().get();
}

void TApplication::HandleCurrentException() noexcept {
  const std::string message = CurrentExceptionMessage();
  // No press or drag stays in progress behind the box.
  impl_->CancelPointerCapture();
  try {
    ShowException(message);
  } catch (...) {
    // Showing needs memory for the texts; without it, the failure cannot even be shown.
    std::terminate();
  }
}

void TApplication::ShowException(std::string_view message) {
  impl_->ShowErrorBox(title_, FailureText(message));
}

}  // namespace tf
