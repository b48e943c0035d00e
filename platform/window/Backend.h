// The contract between the window layer written once and a backend, stated in one place the
// compiler checks: the backend's definitions of the layer's Impl classes (the build names the
// backend's header in TF_WINDOW_BACKEND_HEADER) must have the members below, and the backend
// provides the functions at the end. A backend that lacks a member fails here, naming the
// class. Only platform/window's sources include this header.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Density.h"
#include "platform/window/FormDescription.h"
#include "platform/window/Forms.h"
#include "platform/window/StdCtrls.h"

#include TF_WINDOW_BACKEND_HEADER

namespace tf {

// A control's window object: made by the form (CreateControl), and for a button the delivery of
// its clicks to TButton::Click inside the guard.
template <typename Impl>
concept ControlBackend = requires(Impl control, TButton& button) {
  control.DeliverClicksTo(button);
};

// A text box's lines by display line: counted and fetched with the shared rules
// (DisplayLines.h), emptied in one step, and the appended lines (UTF-8, "\n" after each)
// inserted at the end in one edit outside the undo history.
template <typename Impl>
concept MemoLinesBackend = std::constructible_from<Impl, TControl::Impl&> &&
    requires(Impl lines, std::int64_t index, std::string_view text) {
  { lines.Count() } -> std::same_as<std::int64_t>;
  { lines.Line(index) } -> std::same_as<std::string_view>;
  lines.Clear();
  lines.InsertAtEnd(text);
};

// The steps of a form's construction that make windows, in the order TForm runs them, and what
// closing the form's window runs.
template <typename Impl>
concept FormBackend = std::default_initializable<Impl> &&
    requires(Impl form, const Impl& measuring, TForm& owner, const FormDescription& description,
             const ComponentDescription& component, const FontDescription& font,
             const DensityScale& density, TControl& control, const std::vector<TControl*>& order,
             std::function<void()> action) {
  { measuring.TextHeightAt(font, 0) } -> std::same_as<int>;
  form.MakeWindow(owner, description, density);
  { form.CreateControl(component, density) } -> std::same_as<std::unique_ptr<TControl::Impl>>;
  form.SetBuddy(control, control);
  form.SetTabOrder(order);
  form.Finish(description);
  form.SetOnClosed(action);
};

// The window system's application: its title for the program, the event loop with the main
// window, its end, and the failure display's box.
template <typename Impl>
concept ApplicationBackend = std::constructible_from<Impl, TApplication&> &&
    requires(Impl application, const Impl& asked, TForm& main, const std::string& text) {
  { asked.ProgramTitle() } -> std::convertible_to<std::string>;
  application.Run(main);
  application.Terminate();
  application.CancelPointerCapture();
  application.ShowErrorBox(text, text);
};

static_assert(ControlBackend<TControl::Impl>,
              "the backend's TControl::Impl lacks a member of the contract in Backend.h");
static_assert(MemoLinesBackend<TMemoLines::Impl>,
              "the backend's TMemoLines::Impl lacks a member of the contract in Backend.h");
static_assert(FormBackend<TForm::Impl>,
              "the backend's TForm::Impl lacks a member of the contract in Backend.h");
static_assert(ApplicationBackend<TApplication::Impl>,
              "the backend's TApplication::Impl lacks a member of the contract in Backend.h");

// The screen's density in pixels per inch; 0 or less when the system does not say.
int SystemPixelsPerInch();

// The bytes of the stored form description `name` ("Unit1") as the program carries it; raises
// EFormError when the program has none.
std::string StoredFormDescription(std::string_view name);

}  // namespace tf
