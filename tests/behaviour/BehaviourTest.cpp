// Plays every scenario of the behaviour table on this build's window backend and compares what
// it leaves (File.dat, the display lines of both boxes, the failure box's text and caption, the
// focused component) with the row's outcome. A difference between the backends is allowed only
// where the row names the difference-table row it relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/Transform.h"
#include "platform/window/Application.h"
#include "tests/behaviour/Scenario.h"
#include "tests/behaviour/WindowDriver.h"
#include "tests/support/RowName.h"
#include "tests/support/TemporaryDirectory.h"

namespace tf::test {
namespace {

// The caption of every failure box: the application title made from this program's name.
constexpr std::string_view kTitle = "tf_behaviour_tests";

WindowDriver* g_driver = nullptr;

// A text as a C string, with each run of more than 8 equal bytes written as a count
// ("0"x4096), so that long lines stay readable and exact.
std::string Described(const std::string& text) {
  std::ostringstream out;
  out << '"';
  for (std::size_t at = 0; at < text.size();) {
    std::size_t run = 1;
    while (at + run < text.size() && text[at + run] == text[at]) {
      ++run;
    }
    const auto byte = static_cast<unsigned char>(text[at]);
    const auto put = [&] {
      if (byte == '"' || byte == '\\') {
        out << '\\' << text[at];
      } else if (byte < 0x20 || byte == 0x7F) {
        out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int{byte} << std::dec;
      } else {
        out << text[at];  // UTF-8 sequences pass whole
      }
    };
    if (run > 8) {
      put();
      out << "\"x" << run << '"';
    } else {
      for (std::size_t i = 0; i < run; ++i) {
        put();
      }
    }
    at += run;
  }
  out << '"';
  return out.str();
}

std::string Quoted(const std::vector<std::string>& lines) {
  std::ostringstream out;
  out << '{';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out << (i == 0 ? "" : ", ") << Described(lines[i]);
  }
  out << '}';
  return out.str();
}

std::vector<std::string> Texts(const std::vector<std::int32_t>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const std::int32_t value : values) {
    texts.push_back(FormatNumberText(value));
  }
  return texts;
}

// The values a row expects, given the display lines Memo1 ended with.
std::vector<std::int32_t> Resolve(const ExpectedValues& expected,
                                  const std::vector<std::string>& memo1) {
  if (!expected.zeroPerRowThen) {
    return expected.values;
  }
  std::vector<std::int32_t> values(memo1.size(), 0);
  if (!values.empty()) {
    values.back() = *expected.zeroPerRowThen;
  }
  return values;
}

std::optional<std::vector<std::int32_t>> ReadRecords() {
  std::ifstream file("File.dat", std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<std::int32_t> records;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    records.push_back(static_cast<std::int32_t>(value));
  }
  if (bytes.size() % 4 != 0) {
    records.push_back(static_cast<std::int32_t>(0xBAD0BAD0u));  // marks a partial record
  }
  return records;
}

Component FocusedComponent(TForm1& form) {
  if (form.Memo1->Focused())
    return Component::Memo1;
  if (form.Memo2->Focused())
    return Component::Memo2;
  if (form.Button1->Focused())
    return Component::Button1;
  return Component::None;
}

TControl& ControlNamed(TForm1& form, Component component) {
  if (component == Component::Memo1)
    return *form.Memo1;
  if (component == Component::Memo2)
    return *form.Memo2;
  return *form.Button1;
}

// Every way the scenario's end differs from `expected`, one sentence each.
std::vector<std::string> Differences(const Outcome& expected, TForm1& form,
                                     const std::vector<BoxSeen>& boxes, bool wrapAllowed) {
  std::vector<std::string> found;
  const auto differ = [&](std::string_view what, const std::string& seen,
                          const std::string& wanted) {
    if (seen != wanted) {
      found.push_back(std::string(what) + ": " + seen + "\n    expected: " + wanted);
    }
  };

  const std::vector<std::string> memo1 = DisplayLines(*form.Memo1);
  if (expected.memo1.wrapped) {
    if (!wrapAllowed) {
      found.emplace_back("the row expects a wrapped line without naming the Font difference");
    }
    std::string joined;
    for (const std::string& line : memo1) {
      joined += line;
    }
    differ("Memo1's wrapped line, joined", Described(joined), Described(*expected.memo1.wrapped));
    if (memo1.size() < 2) {
      found.push_back("Memo1's line is not wrapped: " + Quoted(memo1));
    }
  } else {
    differ("Memo1's display lines", Quoted(memo1), Quoted(expected.memo1.lines));
  }
  if ((expected.records.zeroPerRowThen || expected.memo2.zeroPerRowThen) && !wrapAllowed) {
    found.emplace_back("the row expects values per wrapped row without naming the Font difference");
  }

  const std::vector<std::string> memo2 = DisplayLines(*form.Memo2);
  const std::vector<std::string> wantedMemo2 = Texts(Resolve(expected.memo2, memo1));
  differ("Memo2's display lines", Quoted(memo2), Quoted(wantedMemo2));

  const auto records = ReadRecords();
  differ("File.dat", records ? Quoted(Texts(*records)) : "(missing)",
         expected.dataFile ? Quoted(Texts(Resolve(expected.records, memo1))) : "(missing)");

  differ("failure boxes shown", std::to_string(boxes.size()), expected.box ? "1" : "0");
  if (expected.box && boxes.size() == 1) {
    differ("the box's text", Described(boxes[0].text), Described(*expected.box));
    differ("the box's caption", boxes[0].caption, std::string(kTitle));
    differ("Memo2 while the box was shown", Quoted(boxes[0].memo2),
           Quoted(expected.memo2WhileBoxShown ? Texts(Resolve(*expected.memo2WhileBoxShown, memo1))
                                              : wantedMemo2));
  }

  const std::vector<std::vector<std::string>>& menus = g_driver->Menus();
  differ("context menus opened", std::to_string(menus.size()), expected.menu ? "1" : "0");
  if (expected.menu && menus.size() == 1) {
    differ("the menu's entries that can be chosen", Quoted(menus[0]), Quoted(*expected.menu));
  }

  const Component focus = FocusedComponent(form);
  differ("the focus", std::string(ComponentName(focus)),
         std::string(ComponentName(expected.focus)));
  // Wherever the focus is, the user can see it: the form scrolls the focused component into view.
  if (focus != Component::None && !g_driver->InView(ControlNamed(form, focus))) {
    found.push_back("the focused " + std::string(ComponentName(focus)) + " is out of view");
  }
  for (const Component component : expected.inView) {
    if (!g_driver->InView(g_driver->ControlOf(component))) {
      found.push_back(std::string(ComponentName(component)) + " is out of view");
    }
  }
  return found;
}

bool Names(const Scenario& row, Difference difference) {
  return std::find(row.differences.begin(), row.differences.end(), difference) !=
         row.differences.end();
}

bool PendingHere(const Scenario& row, Backend backend) {
  return row.pending != nullptr &&
         std::find(row.pendingOn.begin(), row.pendingOn.end(), backend) != row.pendingOn.end();
}

class WindowScenario : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    started_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
  }
  void TearDown() override {
    SetDataFileServicesForTesting(nullptr);
    g_driver->Stop();
    // A run leaves File.dat open; closing it lets the folder go (Windows keeps open files).
    DataFile().Associate(kDataFileName);
    std::filesystem::current_path(started_);
  }

  TemporaryDirectory folder_;
  std::filesystem::path started_;
};

TEST_P(WindowScenario, EndsAsTheTableSays) {
  const Scenario& row = GetParam();
  const Backend backend = g_driver->Which();
  std::vector<std::string> found;
  if (row.onWin32 && row.differences.empty()) {
    found.emplace_back("the row expects another outcome on Win32 without naming a difference");
  }

  ScriptedFileServices faults(SystemFileServices());
  if (row.fault) {
    faults.Add(*row.fault);
    SetDataFileServicesForTesting(&faults);
  }
  TForm1& form = g_driver->Start(row.pixelsPerInch);
  for (const Step& step : row.steps) {
    g_driver->Play(step);
  }
  SetDataFileServicesForTesting(nullptr);
  if (row.fault && faults.FaultsInjected() == 0) {
    found.emplace_back("the run never reached the planned fault");
  }

  const Outcome& expected = backend == Backend::Win32 && row.onWin32 ? *row.onWin32 : row.expected;
  const std::vector<std::string> differences =
      Differences(expected, form, g_driver->Boxes(), Names(row, Difference::Font));
  found.insert(found.end(), differences.begin(), differences.end());

  std::string report;
  for (const std::string& line : found) {
    report += "\n  " + line;
  }
  if (PendingHere(row, backend)) {
    if (found.empty()) {
      // Green as soon as the fix lands, so that landing it needs no change here; the line
      // says which mark is left to remove.
      std::cout << "[ XPASS    ] " << row.name << " passes on " << BackendName(backend)
                << " now: remove its pending mark (" << row.pending << ")\n";
    } else {
      GTEST_SKIP() << "known failure on " << BackendName(backend) << ", " << row.pending << ":"
                   << report;
    }
    return;
  }
  EXPECT_TRUE(found.empty()) << "on " << BackendName(backend) << ":" << report;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowScenario, testing::ValuesIn(Scenarios()), RowName());

// A difference a row names is a row of the backend-difference table in the architecture notes.
TEST(BackendDifferences, EveryNamedOneIsARowOfTheDocumentedTable) {
  std::ifstream notes(TF_ARCHITECTURE_NOTES);
  ASSERT_TRUE(notes) << "cannot read " << TF_ARCHITECTURE_NOTES;
  const std::string text{std::istreambuf_iterator<char>(notes), {}};
  for (const Scenario& row : Scenarios()) {
    for (const Difference difference : row.differences) {
      EXPECT_NE(text.find("\n| " + std::string(DifferenceName(difference)) + " |"),
                std::string::npos)
          << row.name << " names " << DifferenceName(difference);
    }
  }
}

// A row of the backend-difference table that says "no difference left" names the behaviour
// table's rows that show it (a full name, or the start of names ending in "_"), and each such
// name it gives in backticks (letters, digits and "_", with a "_" and a lower-case letter) is a
// row or the start of one.
TEST(BackendDifferences, EveryRowWithNoDifferenceLeftNamesTheScenariosThatShowIt) {
  std::ifstream notes(TF_ARCHITECTURE_NOTES);
  ASSERT_TRUE(notes) << "cannot read " << TF_ARCHITECTURE_NOTES;
  const auto isScenario = [](const std::string& name) {
    return std::any_of(Scenarios().begin(), Scenarios().end(), [&](const Scenario& row) {
      return name.ends_with('_') ? std::string_view(row.name).starts_with(name) : name == row.name;
    });
  };
  int rows = 0;
  for (std::string line; std::getline(notes, line);) {
    if (!line.starts_with("| ") || line.find("no difference left") == std::string::npos) {
      continue;
    }
    ++rows;
    int named = 0;
    for (std::size_t open = line.find('`'); open != std::string::npos;) {
      const std::size_t close = line.find('`', open + 1);
      if (close == std::string::npos) {
        break;
      }
      const std::string name = line.substr(open + 1, close - open - 1);
      const bool scenarioLike =
          name.find('_') != std::string::npos &&
          std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
          std::all_of(name.begin(), name.end(), [](char c) {
            return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                   (c >= 'A' && c <= 'Z');
          });
      if (scenarioLike) {
        EXPECT_TRUE(isScenario(name)) << name << " in: " << line.substr(0, 40);
        ++named;
      }
      open = line.find('`', close + 1);
    }
    EXPECT_GT(named, 0) << "no behaviour-table row behind: " << line.substr(0, 60);
  }
  EXPECT_GT(rows, 0) << "no row of the table says \"no difference left\"";
}

}  // namespace

}  // namespace tf::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tf::TApplication application;
  const std::unique_ptr<tf::test::WindowDriver> driver = tf::test::MakeWindowDriver();
  tf::test::g_driver = driver.get();
  return RUN_ALL_TESTS();
}
