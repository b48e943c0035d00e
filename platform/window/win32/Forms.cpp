// Win32 side of the form: a top-level window created from the stored description, with the
// system's STATIC, EDIT and BUTTON controls as its components; the density rule; automatic
// scrolling; and the keyboard rules of a form without a default or cancel button.
//
//   1. Controls: subclassed behind the guard, the push button's focus-only default.
//   2. The form's window procedure.
//   3. Creating a form from its description.
//   4. The message loop's dialog keys.
#include "platform/window/Forms.h"

#include <algorithm>
#include <utility>

#include "platform/window/Application.h"
#include "platform/window/FormDescription.h"
#include "platform/window/Rules.h"
#include "platform/window/StdCtrls.h"
#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"

namespace tf {

namespace {

constexpr const wchar_t* kFormClass = L"typed-files.Form";
constexpr int kFirstControlId = 100;

std::optional<int> g_pixelsPerInchForTesting;

bool IsEdit(HWND window) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  return ::lstrcmpiW(name, L"Edit") == 0;
}

// ---- 1. Controls ----------------------------------------------------------------------------

// Every window procedure is noexcept: its work runs inside the guard, and what could still throw
// outside it (memory for the guarded call itself) ends the program rather than unwinding
// through the system's code.

// A subclassed control keeps the system's procedure in its user data.
LRESULT CallSystemProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto system = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  return ::CallWindowProcW(system, window, message, wParam, lParam);
}

LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  return GuardedCall([&] { return CallSystemProcedure(window, message, wParam, lParam); });
}

// The push button is drawn and acts as the default button only while it has the focus, so
// Enter clicks it then and never elsewhere; the arrow keys move the focus along the tab order.
LRESULT ButtonMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT result = CallSystemProcedure(window, message, wParam, lParam);
      ::SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CallSystemProcedure(window, message, wParam, lParam);
      ::SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      return result;
    }
    case WM_GETDLGCODE:
      return CallSystemProcedure(window, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_RIGHT || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_UP) {
        const BOOL backward = wParam == VK_LEFT || wParam == VK_UP;
        ::SetFocus(::GetNextDlgTabItem(::GetParent(window), window, backward));
        return 0;
      }
      break;
    default:
      break;
  }
  return CallSystemProcedure(window, message, wParam, lParam);
}

LRESULT CALLBACK ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return GuardedCall([&] { return ButtonMessage(window, message, wParam, lParam); });
}

void Subclass(HWND control, WNDPROC procedure) {
  const LONG_PTR system = ::GetWindowLongPtrW(control, GWLP_WNDPROC);
  ::SetWindowLongPtrW(control, GWLP_USERDATA, system);
  ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

// ---- 2. The form's window procedure --------------------------------------------------------

void FocusForActivation(TForm::Impl& form) {
  HWND target = form.lastFocus;
  if (target == nullptr || !::IsWindow(target) || !::IsChild(form.window, target))
    target = ::GetNextDlgTabItem(form.window, nullptr, FALSE);  // the first in the tab order
  if (target != nullptr)
    ::SetFocus(target);
}

void UpdateScrollBars(TForm::Impl& form) {
  RECT client{};
  ::GetClientRect(form.window, &client);
  const auto set = [&](int bar, LONG extent, LONG page) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = static_cast<int>(extent) - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(page, 0));
    ::SetScrollInfo(form.window, bar, &info, TRUE);
  };
  set(SB_HORZ, form.extent.cx, client.right);
  set(SB_VERT, form.extent.cy, client.bottom);
}

void Scroll(TForm::Impl& form, int bar, WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(form.window, bar, &info);
  int position = info.nPos;
  const int page = static_cast<int>(info.nPage);
  constexpr int kStep = 16;
  switch (LOWORD(request)) {
    case SB_LINEUP:
      position -= kStep;
      break;
    case SB_LINEDOWN:
      position += kStep;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      break;
  }
  position = std::clamp(position, info.nMin, std::max(info.nMin, info.nMax - page + 1));
  LONG& offset = bar == SB_HORZ ? form.scroll.x : form.scroll.y;
  const int delta = static_cast<int>(offset) - position;
  if (delta == 0)
    return;
  offset = position;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(form.window, bar, &info, TRUE);
  ::ScrollWindowEx(form.window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr,
                   nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

LRESULT FormMessage(TForm& owner, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TForm::Impl& form = owner.Native();
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (TButton* button = form.ButtonOf(reinterpret_cast<HWND>(lParam)))
          button->Click();
      }
      return 0;  // IDOK and IDCANCEL from the dialog keys: the form has neither button
    case WM_CTLCOLORSTATIC: {
      // Read-only text boxes ask here too; they keep the window colour, not the grey of labels.
      const auto dc = reinterpret_cast<HDC>(wParam);
      const bool box = IsEdit(reinterpret_cast<HWND>(lParam));
      const int background = box ? COLOR_WINDOW : COLOR_BTNFACE;
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(dc, ::GetSysColor(background));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(background));
    }
    case WM_NEXTDLGCTL:
      // From the dialog keys: LOWORD(lParam) set means wParam is the window to focus, else
      // wParam says backward (non-zero) or forward.
      ::SetFocus(LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                     : ::GetNextDlgTabItem(window, ::GetFocus(), wParam != 0));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window, focus))
          form.lastFocus = focus;
      } else if (HIWORD(wParam) == 0) {  // not minimized
        FocusForActivation(form);
      }
      return 0;
    case WM_SETFOCUS:
      FocusForActivation(form);
      return 0;
    case WM_SIZE:
      UpdateScrollBars(form);
      break;
    case WM_HSCROLL:
      Scroll(form, SB_HORZ, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(form, SB_VERT, wParam);
      return 0;
    case WM_CLOSE:
      // No handler refuses; the main form's close ends the application.
      ::ShowWindow(window, SW_HIDE);
      if (form.onClosed)
        form.onClosed();
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return GuardedCall([&] {
    if (TForm* form = FormOfWindow(window))
      return FormMessage(*form, window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
  });
}

ATOM FormClass() {
  static const ATOM atom = [] {
    const HINSTANCE program = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FormProcedure;
    windowClass.hInstance = program;
    windowClass.hIcon = ::LoadIconW(program, L"MAINICON");
    if (windowClass.hIcon == nullptr)
      windowClass.hIcon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));    // IDI_APPLICATION
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kFormClass;
    return ::RegisterClassExW(&windowClass);
  }();
  return atom;
}

// ---- 3. Creating a form ---------------------------------------------------------------------

// The description compiled into the program as the RCDATA resource `unitName` (any case).
FormDescription LoadFormDescription(std::string_view unitName) {
  const std::wstring name = win32::WideFromUtf8(unitName);
  const HMODULE program = ::GetModuleHandleW(nullptr);
  HRSRC resource = ::FindResourceW(program, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = resource != nullptr ? ::LoadResource(program, resource) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr)
    throw EFormError("The form description " + std::string(unitName) + " is missing");
  return ParseFormDescription(
      std::string_view(static_cast<const char*>(bytes), ::SizeofResource(program, resource)));
}

HFONT MakeFont(const std::string& family, int pixels, bool bold) {
  return ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, win32::WideFromUtf8(family).c_str());
}

// The text height of `font` on the screen, and the size of `text` in it.
TEXTMETRICW MetricsOf(HFONT font) {
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ previous = ::SelectObject(screen, font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen, &metrics);
  ::SelectObject(screen, previous);
  ::ReleaseDC(nullptr, screen);
  return metrics;
}

SIZE TextSize(HFONT font, const std::wstring& text) {
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ previous = ::SelectObject(screen, font);
  SIZE size{};
  ::GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(screen, previous);
  ::ReleaseDC(nullptr, screen);
  return size;
}

struct ControlKind {
  const char* descriptionClass;
  const wchar_t* systemClass;
  DWORD style;
  DWORD extendedStyle;
};

constexpr ControlKind kControlKinds[] = {
    {"QLabel", L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0},
    // Word wrap: no horizontal scrolling; no scroll bars; the text follows the caret upwards
    // and downwards; Enter types a line break, Tab moves the focus.
    {"QPlainTextEdit", L"EDIT",
     WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT, WS_EX_CLIENTEDGE},
    {"QPushButton", L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0},
};

const ControlKind& KindOf(const ComponentDescription& component) {
  for (const ControlKind& kind : kControlKinds) {
    if (component.kind == kind.descriptionClass)
      return kind;
  }
  throw EFormError("The component " + component.name +
                   " is of a kind the window layer does not have: " + component.kind);
}

std::unique_ptr<TComponent> MakeComponent(const ComponentDescription& component, HWND control) {
  auto impl = std::make_unique<TControl::Impl>(control);
  if (component.kind == "QPlainTextEdit")
    return std::make_unique<TMemo>(component.name, std::move(impl));
  if (component.kind == "QPushButton")
    return std::make_unique<TButton>(component.name, std::move(impl));
  return std::make_unique<TLabel>(component.name, std::move(impl));
}

void BindEvents(TComponent& component, const std::string& onClick,
                const TForm::HandlerTable& handlers) {
  auto* button = dynamic_cast<TButton*>(&component);
  if (button == nullptr || onClick.empty())
    return;
  const auto handler = handlers.find(onClick);
  if (handler == handlers.end())
    throw EFormError("The form has no handler " + onClick + " for " + component.Name());
  button->OnClick = handler->second;
}

}  // namespace

int ScreenPixelsPerInch() {
  if (g_pixelsPerInchForTesting)
    return *g_pixelsPerInchForTesting;
  HDC screen = ::GetDC(nullptr);
  const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return pixelsPerInch > 0 ? pixelsPerInch : kDesignPixelsPerInch;
}

void SetScreenPixelsPerInchForTesting(std::optional<int> pixelsPerInch) {
  g_pixelsPerInchForTesting = pixelsPerInch;
}

TForm* FormOfWindow(HWND window) {
  if (window == nullptr || ::GetClassLongPtrW(window, GCW_ATOM) != FormClass())
    return nullptr;
  return reinterpret_cast<TForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

TButton* TForm::Impl::ButtonOf(HWND control) const {
  for (const auto& component : components) {
    auto* button = dynamic_cast<TButton*>(component.get());
    if (button != nullptr && button->Native().Window() == control)
      return button;
  }
  return nullptr;
}

TForm::Impl::~Impl() {
  components.clear();
  if (window != nullptr) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // no message reaches the form from here
    ::DestroyWindow(window);
  }
  for (HFONT font : fonts)
    ::DeleteObject(font);
}

TForm::TForm(std::string_view descriptionName, HandlerTable handlers)
    : TComponent(std::string(descriptionName)), impl_(std::make_unique<Impl>()) {
  const FormDescription description = LoadFormDescription(descriptionName);
  SetName(description.name);

  // The density rule: at another density than 96 the window font follows the density, and
  // when its text height is then not 13 pixels every component's geometry and own font follow
  // the text height.
  const int pixelsPerInch = ScreenPixelsPerInch();
  const FontDescription formFont = description.font.value_or(FontDescription{});
  int windowFontPixels = DesignPixelsFromPoints(formFont.points);
  int textHeight = kDesignTextHeight;
  if (pixelsPerInch != kDesignPixelsPerInch) {
    windowFontPixels = ScaleRounded(windowFontPixels, pixelsPerInch, kDesignPixelsPerInch);
  }
  HFONT windowFont = MakeFont(formFont.family, windowFontPixels, formFont.bold.value_or(false));
  impl_->fonts.push_back(windowFont);
  if (pixelsPerInch != kDesignPixelsPerInch)
    textHeight = static_cast<int>(MetricsOf(windowFont).tmHeight);
  const auto scale = [&](int value) { return ScaleRounded(value, textHeight, kDesignTextHeight); };

  const HINSTANCE program = ::GetModuleHandleW(nullptr);
  const Geometry& outer = description.outer;
  impl_->window = ::CreateWindowExW(0, MAKEINTATOM(FormClass()),
                                    win32::WideFromUtf8(description.caption).c_str(),
                                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top,
                                    outer.width, outer.height, nullptr, nullptr, program, nullptr);
  if (impl_->window == nullptr)
    throw EFormError("The window of the form " + Name() + " cannot be created");
  ::SetWindowLongPtrW(impl_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  int id = kFirstControlId;
  for (const ComponentDescription& component : description.components) {
    const ControlKind& kind = KindOf(component);
    HFONT font = windowFont;
    if (component.font) {
      font = MakeFont(component.font->family, scale(DesignPixelsFromPoints(component.font->points)),
                      component.font->bold.value_or(false));
      impl_->fonts.push_back(font);
    }
    const std::wstring text = win32::WideFromUtf8(component.text);
    Geometry at{scale(component.geometry.left), scale(component.geometry.top),
                scale(component.geometry.width), scale(component.geometry.height)};
    if (component.kind == "QLabel") {
      // Labels size themselves to their text.
      const SIZE size = TextSize(font, text);
      at.width = static_cast<int>(size.cx);
      at.height = static_cast<int>(size.cy);
    }
    DWORD style = WS_CHILD | WS_VISIBLE | kind.style;
    if (component.readOnly)
      style |= ES_READONLY;
    HWND control =
        ::CreateWindowExW(kind.extendedStyle, kind.systemClass, text.c_str(), style, at.left,
                          at.top, at.width, at.height, impl_->window,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), program, nullptr);
    if (control == nullptr)
      throw EFormError("The control " + component.name + " cannot be created");
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (component.kind == "QPlainTextEdit")
      ::SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit of the program's own
    Subclass(control, component.kind == "QPushButton" ? ButtonProcedure : ControlProcedure);
    impl_->extent.cx = std::max<LONG>(impl_->extent.cx, at.left + at.width);
    impl_->extent.cy = std::max<LONG>(impl_->extent.cy, at.top + at.height);

    impl_->components.push_back(MakeComponent(component, control));
    BindEvents(*impl_->components.back(), component.onClick, handlers);
  }

  // The tab order walks the controls in their window order.
  HWND previous = nullptr;
  for (const std::string& name : description.tabOrder) {
    auto* control = dynamic_cast<TControl*>(FindComponent(name));
    if (control == nullptr)
      throw EFormError("The tab order names " + name + ", which the form does not have");
    if (previous != nullptr)
      ::SetWindowPos(control->Native().Window(), previous, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = control->Native().Window();
  }
  UpdateScrollBars(*impl_);
}

TForm::~TForm() = default;

std::string TForm::Caption() const {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(impl_->window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(impl_->window, text.data(), static_cast<int>(text.size()))));
  return win32::Utf8FromWide(text);
}

void TForm::Show() {
  ::ShowWindow(impl_->window, SW_SHOW);
  ::UpdateWindow(impl_->window);
}

void TForm::Close() {
  ::SendMessageW(impl_->window, WM_CLOSE, 0, 0);
}

TComponent* TForm::FindComponent(std::string_view name) const {
  const auto found = std::find_if(impl_->components.begin(), impl_->components.end(),
                                  [&](const auto& component) { return component->Name() == name; });
  return found != impl_->components.end() ? found->get() : nullptr;
}

// ---- 4. The message loop's dialog keys ------------------------------------------------------

void ProcessMessage(MSG& message) {
  if (TForm* form = FormOfWindow(::GetAncestor(message.hwnd, GA_ROOT))) {
    if (message.message == WM_KEYDOWN) {
      // No cancel button: Escape does nothing (a multi-line EDIT would close its parent).
      if (message.wParam == VK_ESCAPE)
        return;
      // Enter clicks the focused button only without Shift and Ctrl (Alt makes it a system key).
      const bool modified = (::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_CONTROL)) < 0;
      if (message.wParam == VK_RETURN && modified && form->Native().ButtonOf(::GetFocus()))
        return;
    }
    if (::IsDialogMessageW(form->Native().window, &message))
      return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

bool ProcessPendingMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT)
      return false;
    GuardedCall([&] {
      ProcessMessage(message);
      return LRESULT{0};
    });
  }
  return true;
}

}  // namespace tf
