// The behaviour table of the window: each row a sequence of input steps in a fresh Form1 and
// the outcome it must end with, the same on every window backend unless the row names a row of
// the backend-difference table in docs/architecture.md. BehaviourTest.cpp plays it.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/IOCode.h"
#include "tests/behaviour/Scenario.h"

namespace tf::test {
namespace {

constexpr Component kMemo1 = Component::Memo1;
constexpr Component kMemo2 = Component::Memo2;
constexpr Component kButton1 = Component::Button1;
constexpr Component kLabel1 = Component::Label1;
constexpr Component kLabel2 = Component::Label2;

ExpectedValues Values(std::initializer_list<std::int32_t> values) {
  return ExpectedValues{values, std::nullopt};
}
ExpectedValues ZeroPerRowThen(std::int32_t last) {
  return ExpectedValues{{}, last};
}
ExpectedLines Lines(std::initializer_list<std::string> lines) {
  return ExpectedLines{lines, std::nullopt};
}
ExpectedLines Wrapped(std::string text) {
  return ExpectedLines{{}, std::move(text)};
}

// The worked example, 9 2 4 1 7, run once: the records between the first largest (9) and the
// first smallest (1) become their sum, 6.
Outcome WorkedExampleRan() {
  return Outcome{.records = Values({9, 6, 6, 1, 7}),
                 .memo1 = Lines({"9", "2", "4", "1", "7"}),
                 .memo2 = Values({9, 6, 6, 1, 7}),
                 .focus = kButton1};
}
// Nothing ran: no File.dat, Memo2 empty.
Outcome NotRun(ExpectedLines memo1, Component focus) {
  return Outcome{.dataFile = false, .memo1 = std::move(memo1), .focus = focus};
}
// A run of Memo1's `memo1` that failed with `box`, leaving `records` in File.dat and `memo2`.
Outcome Failed(ExpectedLines memo1, ExpectedValues records, std::string box,
               ExpectedValues memo2 = {}) {
  return Outcome{.records = std::move(records),
                 .memo1 = std::move(memo1),
                 .memo2 = std::move(memo2),
                 .box = std::move(box),
                 .focus = kButton1};
}
// A run of Memo1's `memo1` that succeeded: File.dat and Memo2 both hold `values`.
Outcome Converted(ExpectedLines memo1, const ExpectedValues& values) {
  return Outcome{.records = values, .memo1 = std::move(memo1), .memo2 = values, .focus = kButton1};
}
// As the program starts: nothing run, the focus in Memo1, and the form at its top-left corner,
// the labels over the boxes in view.
Outcome AtStart() {
  return Outcome{
      .dataFile = false, .memo1 = Lines({}), .focus = kMemo1, .inView = {kLabel1, kLabel2}};
}
std::string NotAnInteger(std::string_view line) {
  // Appended piece by piece: GCC 12's -Wrestrict misreads "literal" + std::string&& when
  // optimising (a false overlap in the inlined insert).
  std::string message = "'";
  message.append(line).append("' is not a valid integer value.");
  return message;
}

// "5" with `marks` combining acute accents (U+0301) on it.
std::string CombinedDigit(std::size_t marks) {
  std::string text = "5";
  for (std::size_t i = 0; i < marks; ++i) {
    text += "\u0301";
  }
  return text;
}

const std::string kWorkedExample = "9\n2\n4\n1\n7";
const std::string kFiveNulSix{'5', '\0', '6'};

const auto kScenarios = std::to_array<Scenario>({
    // ---- typing, and Enter in Memo1 ---------------------------------------------------------
    {"Typed_Enter_ThenClick", {Type(kWorkedExample), Click(kButton1)}, WorkedExampleRan()},
    {"Typed_ShiftEnter_IsALineBreak",
     {Type("9"), Press(Key::Enter, kShift), Type("2\n4\n1\n7"), Click(kButton1)},
     WorkedExampleRan()},
    {"Typed_CtrlEnter_IsALineBreak",
     {Type("9"), Press(Key::Enter, kControl), Type("2\n4\n1\n7"), Click(kButton1)},
     WorkedExampleRan()},
    {"Typed_KeypadEnter_IsALineBreak",
     {Type("9"), Press(Key::KeypadEnter), Type("2\n4\n1\n7"), Click(kButton1)},
     WorkedExampleRan()},
    // A character that looks like a line break is one, typed or committed by an input method,
    // as in a paste.
    {"Typed_LineSeparator_IsALineBreak",
     {Type("9\u20282\u20284\u20281\u20287"), Click(kButton1)},
     WorkedExampleRan()},
    {"Typed_ParagraphSeparator_IsALineBreak",
     {Type("9\u20292\u20294\u20291\u20297"), Click(kButton1)},
     WorkedExampleRan()},
    {"Composed_LineSeparator_IsALineBreak",
     {Type("9"), Compose("\u20282\u20284"), Type("\n1\n7"), Click(kButton1)},
     WorkedExampleRan()},
    {"Composed_ParagraphSeparator_IsALineBreak",
     {Compose("9\u20292"), Type("\n4\n1\n7"), Click(kButton1)},
     WorkedExampleRan()},
    {"Typed_OneLineBreakAtTheEnd_StartsNoLine",
     {Type("5\n"), Click(kButton1)},
     Converted(Lines({"5"}), Values({5}))},
    // Only the last display line, when empty, is left out; every other line counts.
    {"Typed_TwoLineBreaksAtTheEnd",
     {Type("5\n\n"), Click(kButton1)},
     Failed(Lines({"5", ""}), Values({5}), NotAnInteger(""))},
    {"Typed_EmptyLineInside",
     {Type("1\n\n2"), Click(kButton1)},
     Failed(Lines({"1", "", "2"}), Values({1}), NotAnInteger(""))},
    {"Typed_SpacesOnTheLastLine",
     {Type("5\n  "), Click(kButton1)},
     Failed(Lines({"5", "  "}), Values({5}), NotAnInteger("  "))},
    {"Typed_SpaceAfterTheDigits",
     {Type("5 "), Click(kButton1)},
     Failed(Lines({"5 "}), Values({}), NotAnInteger("5 "))},
    {"Typed_BadLineInTheMiddle",
     {Type("1\nx\n3"), Click(kButton1)},
     Failed(Lines({"1", "x", "3"}), Values({1}), NotAnInteger("x"))},
    {"Typed_OutOfRange",
     {Type("2147483647\n2147483648"), Click(kButton1)},
     Failed(Lines({"2147483647", "2147483648"}), Values({2147483647}), NotAnInteger("2147483648"))},
    // Listed in plain decimal whatever the form typed: 255 3 3 -5.
    {"Typed_HexadecimalAndSigns",
     {Type("$FF\n 0x1\n+2\n-5"), Click(kButton1)},
     Converted(Lines({"$FF", " 0x1", "+2", "-5"}), Values({255, 3, 3, -5}))},
    // Keys with one behaviour on both backends, the one the system's own text box has.
    {"Memo1_CtrlJ_CtrlM_AreLineBreaks",
     {Type("9"), Press(Key::J, kControl), Type("2"), Press(Key::M, kControl), Type("4\n1\n7"),
      Click(kButton1)},
     WorkedExampleRan()},
    {"Memo1_AltDigit_TypesNothing",
     {Type("5"), Press(Key::One, kAlt)},
     NotRun(Lines({"5"}), kMemo1)},
    // The boxes' own editing keys, as the Qt boxes and the system's newer text boxes have them:
    // a word at a time, and the whole text selected.
    {"Memo1_CtrlBackspace_DeletesTheWordBeforeTheCaret",
     {Type(kWorkedExample + "\n5 6"), Press(Key::Backspace, kControl), Press(Key::Backspace),
      Click(kButton1)},
     Converted(Lines({"9", "2", "4", "1", "7", "5"}), Values({9, 6, 6, 1, 7, 5}))},
    {"Memo1_CtrlDelete_DeletesTheWordAfterTheCaret",
     {Type("9\n2\n4\n1\n8 7"), Press(Key::Left), Press(Key::Left), Press(Key::Left),
      Press(Key::Delete, kControl), Click(kButton1)},
     WorkedExampleRan()},
    {"Memo1_CtrlA_SelectsTheWholeText",
     {Type("1\n2\n3"), Press(Key::A, kControl), Type("5"), Click(kButton1)},
     Converted(Lines({"5"}), Values({5}))},
    // Memo2's numbers copied whole into Memo1 and run again: 9 6 6 1 7 gives 9 12 12 1 7.
    {"Memo2_CtrlA_SelectsTheWholeText",
     {Type(kWorkedExample), Click(kButton1), Click(kMemo2), Press(Key::A, kControl),
      Press(Key::C, kControl), Click(kMemo1), Press(Key::A, kControl), Press(Key::V, kControl),
      Click(kButton1)},
     Converted(Lines({"9", "6", "6", "1", "7"}), Values({9, 12, 12, 1, 7}))},
    // Memo2's menu offers what a read-only box can do, Copy and Select All, on both (the Win32
    // control shows its other entries greyed: the Read-only box row of the difference table).
    {.name = "Memo2_ContextMenu_OffersCopyAndSelectAll",
     .steps = {Type(kWorkedExample), Click(kButton1), Click(kMemo2), Press(Key::Left, kShift),
               ContextMenu(kMemo2)},
     .expected = Outcome{.records = Values({9, 6, 6, 1, 7}),
                         .memo1 = Lines({"9", "2", "4", "1", "7"}),
                         .memo2 = Values({9, 6, 6, 1, 7}),
                         .focus = kMemo2,
                         .menu = std::vector<std::string>{"Copy", "Select All"}}},
    // Each toolkit's own undo: Qt's history takes back the last line typed, the EDIT control's
    // one level everything typed since the box was last changed otherwise.
    {.name = "Memo1_CtrlZ_UndoesTheLastTyping",
     .steps = {Type(kWorkedExample), Press(Key::Z, kControl), Click(kButton1)},
     .expected = Converted(Lines({"9", "2", "4", "1"}), Values({9, 6, 6, 1})),
     .differences = {Difference::Undo},
     .onWin32 = Failed(Lines({}), Values({}), "Read beyond end of file.")},
    {"Memo1_Escape_DoesNothing", {Type("5"), Press(Key::Escape)}, NotRun(Lines({"5"}), kMemo1)},
    {"Memo1_ArrowsMoveTheCaret",
     {Type("5"), Press(Key::Left), Type("1"), Press(Key::Up), Press(Key::Down)},
     NotRun(Lines({"15"}), kMemo1)},
    {"Memo2_TypingChangesNothing",
     {Type("5"), Press(Key::Tab), Type("12\n"), Press(Key::Space)},
     NotRun(Lines({"5"}), kMemo2)},
    {"Memo2_PasteChangesNothing", {Press(Key::Tab), Paste("5\n6")}, NotRun(Lines({}), kMemo2)},
    {"Memo2_ArrowsKeepTheFocus",
     {Press(Key::Tab), Press(Key::Right), Press(Key::Down), Press(Key::Left), Press(Key::Up)},
     NotRun(Lines({}), kMemo2)},

    // ---- the focus: Tab, Shift+Tab, the arrows on Button1 -------------------------------------
    {"Tab_Memo1ToMemo2", {Press(Key::Tab)}, NotRun(Lines({}), kMemo2)},
    {"Tab_Memo2ToButton1", {Press(Key::Tab), Press(Key::Tab)}, NotRun(Lines({}), kButton1)},
    {"Tab_Button1WrapsToMemo1",
     {Press(Key::Tab), Press(Key::Tab), Press(Key::Tab)},
     NotRun(Lines({}), kMemo1)},
    {"ShiftTab_Memo1WrapsToButton1", {Press(Key::Tab, kShift)}, NotRun(Lines({}), kButton1)},
    {"ShiftTab_Memo2ToMemo1",
     {Press(Key::Tab), Press(Key::Tab, kShift)},
     NotRun(Lines({}), kMemo1)},
    {"ShiftTab_Button1ToMemo2",
     {Press(Key::Tab, kShift), Press(Key::Tab, kShift)},
     NotRun(Lines({}), kMemo2)},
    {"Button1_Right_ToMemo1",
     {Press(Key::Tab, kShift), Press(Key::Right)},
     NotRun(Lines({}), kMemo1)},
    {"Button1_Down_ToMemo1",
     {Press(Key::Tab, kShift), Press(Key::Down)},
     NotRun(Lines({}), kMemo1)},
    {"Button1_Left_ToMemo2",
     {Press(Key::Tab, kShift), Press(Key::Left)},
     NotRun(Lines({}), kMemo2)},
    {"Button1_Up_ToMemo2", {Press(Key::Tab, kShift), Press(Key::Up)}, NotRun(Lines({}), kMemo2)},
    // Ctrl+Tab and Ctrl+Shift+Tab move the focus as Tab and Shift+Tab do.
    {"CtrlTab_Memo1ToMemo2", {Press(Key::Tab, kControl)}, NotRun(Lines({}), kMemo2)},
    {"CtrlTab_Button1WrapsToMemo1",
     {Press(Key::Tab, kShift), Press(Key::Tab, kControl)},
     NotRun(Lines({}), kMemo1)},
    {"CtrlShiftTab_Memo1WrapsToButton1",
     {Press(Key::Tab, kControl | kShift)},
     NotRun(Lines({}), kButton1)},
    // The text stays as it was, the caret where it was: the next key types, it replaces nothing.
    {"Tab_IntoMemo1_KeepsTheCaret",
     {Type("5"), Press(Key::Tab), Press(Key::Tab), Press(Key::Tab), Type("6")},
     NotRun(Lines({"56"}), kMemo1)},

    // ---- keys on Button1: Space and plain Enter click it, nothing else does -------------------
    {"Button1_Space_Runs",
     {Type(kWorkedExample), Press(Key::Tab, kShift), Press(Key::Space)},
     WorkedExampleRan()},
    {"Button1_Enter_Runs",
     {Type(kWorkedExample), Press(Key::Tab, kShift), Press(Key::Enter)},
     WorkedExampleRan()},
    {"Button1_KeypadEnter_Runs",
     {Type(kWorkedExample), Press(Key::Tab, kShift), Press(Key::KeypadEnter)},
     WorkedExampleRan()},
    {"Button1_ShiftEnter_DoesNotRun",
     {Type("5"), Press(Key::Tab, kShift), Press(Key::Enter, kShift)},
     NotRun(Lines({"5"}), kButton1)},
    {"Button1_CtrlEnter_DoesNotRun",
     {Type("5"), Press(Key::Tab, kShift), Press(Key::Enter, kControl)},
     NotRun(Lines({"5"}), kButton1)},
    {"Button1_Escape_DoesNothing",
     {Type("5"), Press(Key::Tab, kShift), Press(Key::Escape)},
     NotRun(Lines({"5"}), kButton1)},
    {"Button1_TwoRuns_ShowOnlyTheSecond",
     {Type("1\n2"), Click(kButton1), Click(kMemo1), Type("\n3"), Click(kButton1)},
     Converted(Lines({"1", "2", "3"}), Values({1, 2, 3}))},

    // ---- pastes: what a line break is, and characters the number text refuses ----------------
    {"Paste_LF", {Paste("9\n2\n4\n1\n7"), Click(kButton1)}, WorkedExampleRan()},
    {"Paste_CRLF", {Paste("9\r\n2\r\n4\r\n1\r\n7\r\n"), Click(kButton1)}, WorkedExampleRan()},
    {"Paste_LoneCR", {Paste("9\r2\r4\r1\r7"), Click(kButton1)}, WorkedExampleRan()},
    {"Paste_LineSeparator",
     {Paste("9\u20282\u20284\u20281\u20287"), Click(kButton1)},
     WorkedExampleRan()},
    {"Paste_ParagraphSeparator",
     {Paste("9\u20292\u20294\u20291\u20297"), Click(kButton1)},
     WorkedExampleRan()},
    // Every paste path of the box: Shift+Insert as Ctrl+V.
    // A run of spaces breaks no row, however wide: the spaces stay on the row before, and a line
    // of spaces alone is one display line (fetched as its first 4096 characters).
    {"Paste_5000Spaces_AreOneDisplayLine",
     {Paste(std::string(5000, ' ')), Click(kButton1)},
     Failed(Lines({std::string(4096, ' ')}), Values({}), NotAnInteger(std::string(4096, ' ')))},
    {"Paste_SpacesBetweenDigits_StayOnTheRowBefore",
     {Paste("5" + std::string(200, ' ') + "6"), Click(kButton1)},
     Failed(Lines({"5" + std::string(200, ' '), "6"}), Values({}),
            NotAnInteger("5" + std::string(200, ' ')))},
    {"PasteShiftInsert_LoneCR",
     {Paste("9\r2\r4\r1\r7", Key::Insert, kShift), Click(kButton1)},
     WorkedExampleRan()},
    {"PasteShiftInsert_LineSeparator",
     {Paste("9\u20282\u20284\u20281\u20287", Key::Insert, kShift), Click(kButton1)},
     WorkedExampleRan()},
    {"PasteShiftInsert_LF",
     {Paste("9\n2\n4\n1\n7", Key::Insert, kShift), Click(kButton1)},
     WorkedExampleRan()},
    {.name = "Paste_NUL",
     .steps = {Paste(kFiveNulSix + "\n7"), Click(kButton1)},
     .expected = Failed(Lines({kFiveNulSix, "7"}), Values({}), NotAnInteger(kFiveNulSix)),
     .differences = {Difference::ClipboardText},
     .onWin32 = Converted(Lines({"5"}), Values({5}))},
    {"Paste_InvalidUtf8",
     {Paste("1\xff\xfe\n2"), Click(kButton1)},
     Failed(Lines({"1\uFFFD\uFFFD", "2"}), Values({}), NotAnInteger("1\uFFFD\uFFFD"))},
    {"Paste_ArabicIndicDigits",
     {Paste("\u0661\u0662"), Click(kButton1)},
     Failed(Lines({"\u0661\u0662"}), Values({}), NotAnInteger("\u0661\u0662"))},
    {"Paste_FullwidthDigits",
     {Paste("\uFF11\uFF12"), Click(kButton1)},
     Failed(Lines({"\uFF11\uFF12"}), Values({}), NotAnInteger("\uFF11\uFF12"))},
    {"Paste_DevanagariDigitAfterAsciiOnes",
     {Paste("7\n12\u096B"), Click(kButton1)},
     Failed(Lines({"7", "12\u096B"}), Values({7}), NotAnInteger("12\u096B"))},
    {"Paste_CyrillicWord",
     {Paste("\u043F\u044F\u0442\u044C"), Click(kButton1)},
     Failed(Lines({"\u043F\u044F\u0442\u044C"}), Values({}),
            NotAnInteger("\u043F\u044F\u0442\u044C"))},
    {"Paste_NoBreakSpaceBeforeTheDigits",
     {Paste("\u00A05"), Click(kButton1)},
     Failed(Lines({"\u00A05"}), Values({}), NotAnInteger("\u00A05"))},

    // ---- lines wider than the box -----------------------------------------------------------
    // Every screen row is a line of its own: the zeros give records 0, the last row ends in 5.
    {.name = "LeadingZeros_WiderThanTheBox",
     .steps = {Paste(std::string(100, '0') + "5"), Click(kButton1)},
     .expected = Converted(Wrapped(std::string(100, '0') + "5"), ZeroPerRowThen(5)),
     .differences = {Difference::Font}},
    {.name = "Line5000Zeros_Wrapped",
     .steps = {Paste(std::string(5000, '0')), Click(kButton1)},
     .expected = Converted(Wrapped(std::string(5000, '0')), ZeroPerRowThen(0)),
     .differences = {Difference::Font}},
    // One digit carrying 4,999 combining marks is one character on the screen, so it never
    // wraps: one display line of 5,000 characters, fetched cut after its first 4,096.
    {"Line5000_OneCharacterUnwrapped_CutAt4096",
     {Paste(CombinedDigit(4999)), Click(kButton1)},
     Failed(Lines({CombinedDigit(4095)}), Values({}), NotAnInteger(CombinedDigit(4095)))},

    // ---- a bad line is quoted as plain text, never read as markup ---------------------------
    {"BadLine_BoldMarkup",
     {Type("<b>x</b>"), Click(kButton1)},
     Failed(Lines({"<b>x</b>"}), Values({}), NotAnInteger("<b>x</b>"))},
    {"BadLine_EntityMarkup",
     {Type("&lt;5"), Click(kButton1)},
     Failed(Lines({"&lt;5"}), Values({}), NotAnInteger("&lt;5"))},
    {"BadLine_BreakMarkup",
     {Type("a<br>b"), Click(kButton1)},
     Failed(Lines({"a<br>b"}), Values({}), NotAnInteger("a<br>b"))},

    // ---- failures: the box, and what the run leaves behind -----------------------------------
    {"Failure_EmptyMemo1",
     {Click(kButton1)},
     Failed(Lines({}), Values({}), "Read beyond end of file.")},
    {"Failure_ThenTheNextRunWorks",
     {Click(kButton1), Press(Key::Tab), Type("5"), Press(Key::Tab, kShift), Press(Key::Space)},
     Outcome{.records = Values({5}),
             .memo1 = Lines({"5"}),
             .memo2 = Values({5}),
             .box = "Read beyond end of file.",
             .focus = kButton1,
             .memo2WhileBoxShown = Values({})}},
    // A chosen file call fails in each step of the transform of 9 2 4 1 7.
    // The next run empties Memo2 before anything else: the first run's listing is gone.
    {"Failure_AfterASuccessfulRun_LeavesMemo2Empty",
     {Type("5"), Click(kButton1), Click(kMemo1), Type("x"), Click(kButton1)},
     Failed(Lines({"5x"}), Values({}), NotAnInteger("5x"))},
    {.name = "Fault_CreateEmpty_AccessDenied",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     // The run lock's open made File.dat, empty, a moment before the create; the failed run
     // removes it again, leaving no file where there was none.
     .expected = Outcome{.dataFile = false,
                         .memo1 = Lines({"9", "2", "4", "1", "7"}),
                         .box = "File access denied.",
                         .focus = kButton1},
     .fault = FileFault::Failing(FileOperation::Open, 1, io_code::kAccessDenied)},
    {.name = "Fault_WriteInput_DiskFull",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 2}), "I/O error 112."),
     .fault = FileFault::Failing(FileOperation::Write, 3, io_code::kNotEnoughDiskSpace)},
    {.name = "Fault_LargestScanOpen_SharingViolation",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 2, 4, 1, 7}), "I/O error 32."),
     .fault = FileFault::Failing(FileOperation::Open, 2, io_code::kSharingViolation)},
    {.name = "Fault_SmallestScanRead_Short",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 2, 4, 1, 7}),
                        "Read beyond end of file."),
     .fault = FileFault::Short(FileOperation::Read, 6, 2)},
    // The first end test's first query, on both backends; the first scan's length: that of its
    // last end test where the system answers the bytes left, that of its first one elsewhere.
    {.name = "Fault_LargestScanBytesLeft",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 2, 4, 1, 7}), "I/O error 6."),
     .fault = FileFault::Failing(FileOperation::BytesLeft, 1, io_code::kInvalidHandle)},
    {.name = "Fault_LargestScanLength",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 2, 4, 1, 7}), "I/O error 6."),
     .fault = FileFault::Failing(FileOperation::Length, 1, io_code::kInvalidHandle)},
    {.name = "Fault_SpanSeek",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected =
         Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 2, 4, 1, 7}), "I/O error 132."),
     .fault = FileFault::Failing(FileOperation::Seek, 1, io_code::kSeekOnDevice)},
    {.name = "Fault_SpanRead",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 2, 4, 1, 7}), "I/O error 33."),
     .fault = FileFault::Failing(FileOperation::Read, 11, io_code::kLockViolation)},
    {.name = "Fault_OverwriteWrite",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected =
         Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 6, 4, 1, 7}), "I/O error 112."),
     .fault = FileFault::Failing(FileOperation::Write, 7, io_code::kNotEnoughDiskSpace)},
    {.name = "Fault_OverwriteWrite_Short",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 6, 4, 1, 7}), "Disk full."),
     .fault = FileFault::Short(FileOperation::Write, 7, 0)},
    {.name = "Fault_ListingOpen",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected =
         Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 6, 6, 1, 7}), "File access denied."),
     .fault = FileFault::Failing(FileOperation::Open, 6, io_code::kAccessDenied)},
    // Memo2 holds the lines listed before the failing read, also while the box is shown.
    {.name = "Fault_ListingRead",
     .steps = {Type(kWorkedExample), Click(kButton1)},
     .expected = Failed(Lines({"9", "2", "4", "1", "7"}), Values({9, 6, 6, 1, 7}),
                        "I/O error 1117.", Values({9, 6})),
     .fault = FileFault::Failing(FileOperation::Read, 15, io_code::kDeviceError)},

    // ---- density: the same behaviour at every screen density ---------------------------------
    // The form opens at its top-left corner, the labels in view, wherever the focus is.
    {.name = "Density96_OpensAtItsTop", .steps = {}, .expected = AtStart(), .pixelsPerInch = 96},
    {.name = "Density144_OpensAtItsTop", .steps = {}, .expected = AtStart(), .pixelsPerInch = 144},
    {.name = "Density192_OpensAtItsTop", .steps = {}, .expected = AtStart(), .pixelsPerInch = 192},
    {.name = "Density96_TypeTabSpace",
     .steps = {Type(kWorkedExample), Press(Key::Tab), Press(Key::Tab), Press(Key::Space)},
     .expected = WorkedExampleRan(),
     .pixelsPerInch = 96},
    {.name = "Density120_TypeTabSpace",
     .steps = {Type(kWorkedExample), Press(Key::Tab), Press(Key::Tab), Press(Key::Space)},
     .expected = WorkedExampleRan(),
     .pixelsPerInch = 120},
    {.name = "Density144_TypeTabSpace",
     .steps = {Type(kWorkedExample), Press(Key::Tab), Press(Key::Tab), Press(Key::Space)},
     .expected = WorkedExampleRan(),
     .pixelsPerInch = 144},
    {.name = "Density192_TypeTabSpace",
     .steps = {Type(kWorkedExample), Press(Key::Tab), Press(Key::Tab), Press(Key::Space)},
     .expected = WorkedExampleRan(),
     .pixelsPerInch = 192},
    // Button1 lies below the window at 144 dpi: the wheel over Memo1, which has nothing to
    // scroll, scrolls the form, and the click reaches the button.
    {.name = "Density144_WheelOverMemo1_ThenClick",
     .steps = {Type(kWorkedExample), Wheel(kMemo1, -3), Click(kButton1)},
     .expected = WorkedExampleRan(),
     .pixelsPerInch = 144},
    {.name = "Density120_LeadingZeros",
     .steps = {Paste(std::string(100, '0') + "5"), Press(Key::Tab, kShift), Press(Key::Space)},
     .expected = Converted(Wrapped(std::string(100, '0') + "5"), ZeroPerRowThen(5)),
     .pixelsPerInch = 120,
     .differences = {Difference::Font}},
    {.name = "Density144_LeadingZeros",
     .steps = {Paste(std::string(100, '0') + "5"), Press(Key::Tab, kShift), Press(Key::Space)},
     .expected = Converted(Wrapped(std::string(100, '0') + "5"), ZeroPerRowThen(5)),
     .pixelsPerInch = 144,
     .differences = {Difference::Font}},
    {.name = "Density192_LeadingZeros",
     .steps = {Paste(std::string(100, '0') + "5"), Press(Key::Tab, kShift), Press(Key::Space)},
     .expected = Converted(Wrapped(std::string(100, '0') + "5"), ZeroPerRowThen(5)),
     .pixelsPerInch = 192,
     .differences = {Difference::Font}},
});

}  // namespace

std::span<const Scenario> Scenarios() {
  return kScenarios;
}

}  // namespace tf::test
