// Form1 on Win32 as laid out: the window's place, outer size, caption and frame, the components'
// classes, places and texts, the box settings, focus at start, Label1's bold font, the scrolling
// that keeps the components in place, and the density rule at 192 dpi.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/win32/WideText.h"
#include "tests/support/RowName.h"
#include "tests/support/Win32Windows.h"
#include "tests/win32/ShownForm.h"

namespace tf::test {
namespace {

using ::tf::test::PrintTo;
using win32::Utf8FromWide;

// ---- the window and its components ----------------------------------------------------------

TEST_F(Win32WindowTest, TheFormOpensAtItsDesignedPlaceAndOuterSize) {
  EXPECT_EQ(PlaceAndOuterSize(window_), kDesignedPlaceAndOuterSize);
  EXPECT_EQ(TextOf(window_), L"Типизированные файлы");
  EXPECT_EQ(form_->Caption(), "Типизированные файлы");
  const auto style = static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE));
  for (const DWORD part :
       {DWORD{WS_THICKFRAME}, DWORD{WS_SYSMENU}, DWORD{WS_MINIMIZEBOX}, DWORD{WS_MAXIMIZEBOX}})
    EXPECT_EQ(style & part, part);
  EXPECT_FALSE(::IsZoomed(window_) || ::IsIconic(window_));
}

TEST_F(Win32WindowTest, ComponentsSitAtTheirDesignedPlaces) {
  struct Place {
    TControl* control;
    const wchar_t* systemClass;
    const wchar_t* text;
    int left, top, width, height;  // width and height 0: sized to the text
  };
  const Place places[] = {
      {form_->Label1, L"Static", L"Файл F", 96, 8, 0, 0},
      {form_->Label2, L"Static", L"до преобразования:", 8, 32, 0, 0},
      {form_->Label3, L"Static", L"после преобразования:", 128, 32, 0, 0},
      {form_->Memo1, L"Edit", L"", 8, 48, 105, 137},
      {form_->Memo2, L"Edit", L"", 128, 48, 105, 137},
      {form_->Button1, L"Button", L"Преобразовать", 72, 192, 97, 33},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.control->Name());
    HWND control = WindowOf(*place.control);
    EXPECT_EQ(::GetParent(control), window_);
    EXPECT_EQ(ClassOf(control), place.systemClass);
    EXPECT_EQ(TextOf(control), place.text);
    RECT at{};
    ::GetWindowRect(control, &at);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    EXPECT_EQ(at.left, place.left);
    EXPECT_EQ(at.top, place.top);
    if (place.width != 0) {
      EXPECT_EQ(at.right - at.left, place.width);
      EXPECT_EQ(at.bottom - at.top, place.height);
    } else {
      EXPECT_GT(at.right - at.left, 0);
    }
  }
}

TEST_F(Win32WindowTest, Memo2IsReadOnlyAndDrawnWithTheWindowColour) {
  const auto readOnly = [](HWND box) {
    return (::GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0;
  };
  EXPECT_TRUE(readOnly(Memo2()));
  EXPECT_FALSE(readOnly(Memo1()));
  HDC dc = ::GetDC(window_);
  // A read-only EDIT asks its parent for the colours of a static control.
  const auto brushFor = [&](HWND control) {
    return reinterpret_cast<HBRUSH>(Send(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control)));
  };
  EXPECT_EQ(brushFor(Memo2()), ::GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(brushFor(WindowOf(*form_->Label2)), ::GetSysColorBrush(COLOR_BTNFACE));
  ::ReleaseDC(window_, dc);
  // Typing into Memo2 changes nothing.
  ::SetFocus(Memo2());
  Send(Memo2(), WM_CHAR, L'7', 1);
  EXPECT_EQ(TextOf(Memo2()), L"");
}

TEST_F(Win32WindowTest, TheFocusStartsInMemo1) {
  EXPECT_EQ(::GetFocus(), Memo1());
}

// The pixels `text` darkens when drawn in `font` in black on white.
int InkOf(HFONT font, std::wstring_view text) {
  constexpr int kWidth = 200;
  constexpr int kHeight = 40;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previousBitmap = ::SelectObject(dc, bitmap);
  HGDIOBJ previousFont = ::SelectObject(dc, font);
  RECT all{0, 0, kWidth, kHeight};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  ::TextOutW(dc, 2, 2, text.data(), static_cast<int>(text.size()));
  ::GdiFlush();
  int ink = 0;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if ((pixels[i] & 0xFFFFFFu) != 0xFFFFFFu)
      ++ink;
  }
  ::SelectObject(dc, previousFont);
  ::SelectObject(dc, previousBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return ink;
}

// Label1's own font is its description's bold 10 pt: the control is given the font asked for
// in weight 700, and its text is drawn with more ink than in the same font without bold.
TEST_F(Win32WindowTest, Label1IsAskedForAndDrawnInBold) {
  const auto font = reinterpret_cast<HFONT>(Send(Named("Label1"), WM_GETFONT));
  ASSERT_NE(font, nullptr);
  LOGFONTW asked{};
  ASSERT_NE(::GetObjectW(font, sizeof asked, &asked), 0);
  EXPECT_EQ(asked.lfWeight, FW_BOLD);
  LOGFONTW regular = asked;
  regular.lfWeight = FW_NORMAL;
  HFONT regularFont = ::CreateFontIndirectW(&regular);
  const std::wstring caption = TextOf(Named("Label1"));
  const int boldInk = InkOf(font, caption);
  const int regularInk = InkOf(regularFont, caption);
  ::DeleteObject(regularFont);
  EXPECT_GT(boldInk, regularInk) << "face " << Utf8FromWide(asked.lfFaceName);
}

// ---- scrolling: the components stay reachable and in place when the window's size changes --

struct ResizeCase {
  const char* name;
  int width, height;  // the outer size the window is given after scrolling
};

constexpr ResizeCase kResizeCases[] = {
    {"DesignedSize", 271, 273},
    {"Large", 600, 600},
};

class Win32ResizeTest : public Win32WindowTest, public testing::WithParamInterface<ResizeCase> {
 protected:
  POINT PlaceOfMemo1() const {
    RECT at{};
    ::GetWindowRect(Memo1(), &at);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&at), 2);
    return {at.left, at.top};
  }
  void Resize(int width, int height) const {
    ::SetWindowPos(window_, nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ProcessPendingMessages();
  }
};

// Scrolled to the bottom right of a small window, then enlarged so that everything fits: the
// components are back at their designed places, and no scroll bar is left.
TEST_P(Win32ResizeTest, AnEnlargedWindowShowsTheComponentsAtTheirPlaces) {
  Resize(160, 160);
  Send(window_, WM_HSCROLL, SB_BOTTOM);
  Send(window_, WM_VSCROLL, SB_BOTTOM);
  ProcessPendingMessages();
  const POINT scrolled = PlaceOfMemo1();
  ASSERT_LT(scrolled.x, 8) << "the small window scrolled";
  ASSERT_LT(scrolled.y, 48);

  Resize(GetParam().width, GetParam().height);
  const POINT place = PlaceOfMemo1();
  EXPECT_EQ(place.x, 8);
  EXPECT_EQ(place.y, 48);
  const auto style = static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE));
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Win32ResizeTest, testing::ValuesIn(kResizeCases), RowName());

// ---- density: the components follow the text height, the window keeps its size ----------

TEST_F(Win32WindowTest, AtAHigherDensityTheComponentsGrowAndTheWindowScrolls) {
  SetScreenPixelsPerInchForTesting(192);
  auto large = std::make_unique<TForm1>();
  SetScreenPixelsPerInchForTesting(std::nullopt);
  HWND window = large->Native().window;
  ::ShowWindow(window, SW_SHOWNORMAL);
  ProcessPendingMessages();

  RECT outer{};
  ::GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 271);
  EXPECT_EQ(outer.bottom - outer.top, 273);
  RECT memo{};
  ::GetWindowRect(WindowOf(*large->Memo1), &memo);
  EXPECT_GT(memo.right - memo.left, 105);
  const auto style = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
  EXPECT_NE(style & WS_VSCROLL, 0u) << "the components no longer fit, so the form scrolls";
}

}  // namespace
}  // namespace tf::test
