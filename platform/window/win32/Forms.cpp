// Win32 side of the form: a top-level window of the layer's own class with the system's STATIC,
// EDIT and BUTTON controls as its components, made in the steps TForm runs; its window
// procedure with automatic scrolling and the keyboard rules of a form without a default or
// cancel button.
#include "platform/window/Forms.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

#include "platform/window/Backend.h"
#include "platform/window/Density.h"
#include "platform/window/FormDescription.h"
#include "platform/window/StdCtrls.h"
#include "platform/window/win32/WideText.h"
#include "platform/window/win32/Win32Backend.h"

namespace tf {

namespace {

constexpr const wchar_t* kFormClass = L"typed-files.Form";

bool IsEdit(HWND window) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  return ::lstrcmpiW(name, L"Edit") == 0;
}

// ---- The form's window procedure -------------------------------------------------------------

// The focus an activation gives back scrolls nothing: the form stays where it is scrolled (at
// start its top-left corner, the labels in view, with the focus on Memo1 however little of it
// shows), as the Qt form's scroll area scrolls only for a focus move.
void FocusForActivation(TForm::Impl& form) {
  HWND target = form.lastFocus;
  if (target == nullptr || !::IsWindow(target) || !::IsChild(form.window, target))
    target = ::GetNextDlgTabItem(form.window, nullptr, FALSE);  // the first in the tab order
  if (target != nullptr) {
    form.focusByActivation = true;
    ::SetFocus(target);
    form.focusByActivation = false;
  }
}

// One step of the scroll bars' arrows, in pixels.
constexpr int kScrollStep = 16;

// Moves the client to `position` along `bar`, kept within what the components' extent leaves
// beyond the client: the offset is the form's own, and the children move with it.
void ScrollTo(TForm::Impl& form, int bar, int position) {
  RECT client{};
  ::GetClientRect(form.window, &client);
  const LONG extent = bar == SB_HORZ ? form.extent.cx : form.extent.cy;
  const LONG page = bar == SB_HORZ ? client.right : client.bottom;
  position = std::clamp(position, 0, static_cast<int>(std::max<LONG>(extent - page, 0)));
  LONG& offset = bar == SB_HORZ ? form.scroll.x : form.scroll.y;
  const int delta = static_cast<int>(offset) - position;
  if (delta == 0)
    return;
  offset = position;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(form.window, bar, &info, TRUE);
  ::ScrollWindowEx(form.window, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr,
                   nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

// The scroll bars follow the client's size. A larger client leaves less to scroll, so a client
// scrolled further than that is brought back: the system takes the bars away once everything
// fits, and the components must not stay where the bars scrolled them.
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
  ScrollTo(form, SB_HORZ, static_cast<int>(form.scroll.x));
  ScrollTo(form, SB_VERT, static_cast<int>(form.scroll.y));
}

void Scroll(TForm::Impl& form, int bar, WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(form.window, bar, &info);
  int position = info.nPos;
  const int page = static_cast<int>(info.nPage);
  switch (LOWORD(request)) {
    case SB_LINEUP:
      position -= kScrollStep;
      break;
    case SB_LINEDOWN:
      position += kScrollStep;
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
  ScrollTo(form, bar, position);
}

// The wheel scrolls the form as the Qt form's scroll area does: the system's lines per notch,
// each a step of the scroll bars' arrows.
void ScrollByWheel(TForm::Impl& form, WPARAM wParam) {
  UINT lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == WHEEL_PAGESCROLL) {
    RECT client{};
    ::GetClientRect(form.window, &client);
    lines = static_cast<UINT>(std::max<LONG>(client.bottom / kScrollStep, 1));
  }
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  const int pixels = delta * static_cast<int>(lines) * kScrollStep / WHEEL_DELTA;
  ScrollTo(form, SB_VERT, static_cast<int>(form.scroll.y) - pixels);
}

// Posted when the window has come back from the minimised state to the normal one.
constexpr UINT kRestoredFromMinimised = WM_APP + 1;

// Keeps the place the normal state had when the window was minimised, and puts the window back
// there once it is restored. The system does so itself; a window manager that places a window
// when it is first mapped places one shown minimised at start (Wine gives it no position then)
// by its own rule, and Wine then takes that place as the normal state's when it restores it.
// The check is posted, so that it comes after what the restore's own events still move.
void FollowMinimised(TForm::Impl& form, HWND window, WPARAM sizeKind) {
  if (sizeKind == SIZE_MINIMIZED) {
    if (!form.minimised) {
      WINDOWPLACEMENT placement{};
      placement.length = sizeof placement;
      ::GetWindowPlacement(window, &placement);
      form.normalPlace = placement.rcNormalPosition;
      form.minimised = true;
    }
  } else if (form.minimised) {
    form.minimised = false;
    if (sizeKind == SIZE_RESTORED)
      ::PostMessageW(window, kRestoredFromMinimised, 0, 0);
  }
}

void KeepNormalPlace(const TForm::Impl& form, HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ::GetWindowPlacement(window, &placement);
  if (form.minimised || placement.showCmd != SW_SHOWNORMAL ||
      ::EqualRect(&placement.rcNormalPosition, &form.normalPlace) != FALSE)
    return;
  placement.rcNormalPosition = form.normalPlace;
  placement.showCmd = SW_SHOWNA;  // the state stays, and so does the activation
  ::SetWindowPlacement(window, &placement);
}

LRESULT FormMessage(TForm& owner, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TForm::Impl& form = owner.Native();
  switch (message) {
    case kRestoredFromMinimised:
      KeepNormalPlace(form, window);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (TButton* button = ButtonOf(owner, reinterpret_cast<HWND>(lParam)))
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
      FollowMinimised(form, window, wParam);
      UpdateScrollBars(form);
      break;
    case WM_HSCROLL:
      Scroll(form, SB_HORZ, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(form, SB_VERT, wParam);
      return 0;
    case WM_MOUSEWHEEL:
      ScrollByWheel(form, wParam);
      return 0;
    case WM_CLOSE:
      // No handler refuses; the main form's close ends the application.
      ::ShowWindow(window, SW_HIDE);
      form.Closed();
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

// ---- Making the windows -----------------------------------------------------------------------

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
  ComponentKind kind;
  const wchar_t* systemClass;
  DWORD style;
  DWORD extendedStyle;
};

constexpr ControlKind kControlKinds[] = {
    {ComponentKind::Label, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0},
    // The description's one vocabulary (FormDescription.h): word wrap, so no horizontal
    // scrolling; no scroll bars; the text follows the caret upwards and downwards; Enter types
    // a line break, Tab moves the focus.
    {ComponentKind::Memo, L"EDIT",
     WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT, WS_EX_CLIENTEDGE},
    {ComponentKind::Button, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0},
};

const ControlKind& KindOf(const ComponentDescription& component) {
  const auto* kind =
      std::find_if(std::begin(kControlKinds), std::end(kControlKinds),
                   [&](const ControlKind& each) { return each.kind == component.kind; });
  assert(kind != std::end(kControlKinds) && "every kind the reader gives has its control");
  return *kind;
}

}  // namespace

// The description compiled into the program as the RCDATA resource `name` (any case).
std::string StoredFormDescription(std::string_view name) {
  const std::wstring wideName = win32::WideFromUtf8(name);
  const HMODULE program = ::GetModuleHandleW(nullptr);
  HRSRC resource = ::FindResourceW(program, wideName.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = resource != nullptr ? ::LoadResource(program, resource) : nullptr;
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr)
    throw EFormError("The form description " + std::string(name) + " is missing");
  return std::string(static_cast<const char*>(bytes), ::SizeofResource(program, resource));
}

int SystemPixelsPerInch() {
  HDC screen = ::GetDC(nullptr);
  const int pixelsPerInch = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return pixelsPerInch;
}

TForm* FormOfWindow(HWND window) {
  if (window == nullptr || ::GetClassLongPtrW(window, GCW_ATOM) != FormClass())
    return nullptr;
  return reinterpret_cast<TForm*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The offset along one axis that shows the part from `start` to `end` (client coordinates at
// `offset`) in a page of `page`: unchanged when it is in view, else as little moved as shows it
// whole, or its start when it is larger than the page.
LONG OffsetShowing(LONG start, LONG end, LONG page, LONG offset) {
  if (start >= 0 && end <= page)
    return offset;
  if (start < 0 || end - start > page)
    return offset + start;
  return offset + end - page;
}

void ScrollIntoView(HWND control) {
  HWND parent = ::GetParent(control);
  TForm* owner = FormOfWindow(parent);
  if (owner == nullptr)
    return;
  TForm::Impl& form = owner->Native();
  if (form.focusByActivation)
    return;
  RECT client{};
  ::GetClientRect(parent, &client);
  RECT at{};
  ::GetWindowRect(control, &at);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
  ScrollTo(form, SB_HORZ,
           static_cast<int>(OffsetShowing(at.left, at.right, client.right, form.scroll.x)));
  ScrollTo(form, SB_VERT,
           static_cast<int>(OffsetShowing(at.top, at.bottom, client.bottom, form.scroll.y)));
}

TButton* ButtonOf(const TForm& form, HWND control) {
  for (std::size_t i = 0; i < form.ComponentCount(); ++i) {
    auto* button = dynamic_cast<TButton*>(&form.Components(i));
    if (button != nullptr && button->Native().Window() == control)
      return button;
  }
  return nullptr;
}

TForm::Impl::~Impl() {
  if (window != nullptr) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // no message reaches the form from here
    ::DestroyWindow(window);
  }
  for (HFONT font : fonts)
    ::DeleteObject(font);
}

int TForm::Impl::TextHeightAt(const FontDescription& font, int pixels) const {
  HFONT measured = MakeFont(font.family, pixels, font.bold.value_or(false));
  const int height = static_cast<int>(MetricsOf(measured).tmHeight);
  ::DeleteObject(measured);
  return height;
}

void TForm::Impl::MakeWindow(TForm& form, const FormDescription& description,
                             const DensityScale& density) {
  const FontDescription font = description.font.value_or(FontDescription{});
  windowFont = MakeFont(font.family, density.fontPixels, font.bold.value_or(false));
  fonts.push_back(windowFont);
  const Geometry& outer = description.outer;
  window = ::CreateWindowExW(
      0, MAKEINTATOM(FormClass()), win32::WideFromUtf8(description.caption).c_str(),
      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top, outer.width, outer.height,
      nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr)
    throw EFormError("The window of the form " + description.name + " cannot be created");
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
}

std::unique_ptr<TControl::Impl> TForm::Impl::CreateControl(const ComponentDescription& component,
                                                           const DensityScale& density) {
  const ControlKind& kind = KindOf(component);
  HFONT font = windowFont;
  if (component.font) {
    font = MakeFont(component.font->family,
                    density.Scaled(DesignPixelsFromPoints(component.font->points)),
                    component.font->bold.value_or(false));
    fonts.push_back(font);
  }
  const std::wstring text = win32::WideFromUtf8(component.text);
  Geometry at{density.Scaled(component.geometry.left), density.Scaled(component.geometry.top),
              density.Scaled(component.geometry.width), density.Scaled(component.geometry.height)};
  if (component.kind == ComponentKind::Label) {
    // Labels size themselves to their text.
    const SIZE size = TextSize(font, text);
    at.width = static_cast<int>(size.cx);
    at.height = static_cast<int>(size.cy);
  }
  DWORD style = WS_CHILD | WS_VISIBLE | kind.style;
  if (component.readOnly)
    style |= ES_READONLY;
  HWND control = ::CreateWindowExW(kind.extendedStyle, kind.systemClass, text.c_str(), style,
                                   at.left, at.top, at.width, at.height, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId_++)),
                                   ::GetModuleHandleW(nullptr), nullptr);
  if (control == nullptr)
    throw EFormError("The control " + component.name + " cannot be created");
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (component.kind == ComponentKind::Memo)
    ::SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit of the program's own
  SubclassControl(control, component.kind == ComponentKind::Button ? ControlRole::PushButton
                           : component.kind == ComponentKind::Memo ? ControlRole::TextBox
                                                                   : ControlRole::Label);
  extent.cx = std::max<LONG>(extent.cx, at.left + at.width);
  extent.cy = std::max<LONG>(extent.cy, at.top + at.height);
  return std::make_unique<TControl::Impl>(control);
}

// The system's labels draw no mnemonic (SS_NOPREFIX), so a buddy has nothing to receive.
void TForm::Impl::SetBuddy(TControl& /*label*/, TControl& /*buddy*/) {}

// The dialog keys walk the controls in their window order.
void TForm::Impl::SetTabOrder(const std::vector<TControl*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    ::SetWindowPos(order[i]->Native().Window(), order[i - 1]->Native().Window(), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TForm::Impl::Finish(const FormDescription& /*description*/) {
  UpdateScrollBars(*this);
}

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

}  // namespace tf
