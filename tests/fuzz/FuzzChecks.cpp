// The fuzz checks. The transform check runs on one file variable for the whole process, as the
// window program does, so every input also runs after whatever the input before it left.
#include "tests/fuzz/FuzzChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/CheckIO.h"
#include "core/Exception.h"
#include "core/NumberText.h"
#include "core/RecordFile.h"
#include "core/Transform.h"
#include "platform/window/FormDescription.h"
#include "tests/support/NumberTextModel.h"
#include "tests/support/TransformModel.h"

namespace tf::fuzz {
namespace {

// Shown in a report: printable ASCII as is, everything else as \xNN.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    // Plain char may be signed, so without this cast a byte such as 0xFF would turn negative and
    // index before kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown.push_back(c);
    } else {
      // Two hex digits, high half first: a line feed, 0x0A, is shown as \x0A.
      shown.append("\\x").push_back(kHex[byte >> 4]);
      shown.push_back(kHex[byte & 0x0F]);
    }
  }
  return shown;
}

// A directory of our own under the temporary folder, removed when the process ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    // A mutable string, because mkdtemp writes the name it picked over the six X's; after the call
    // it holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tf-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;  // a fuzzing process that ends leaves no report to give this to
    std::filesystem::remove_all(path_, ignored);
  }
  // One owner per directory: a copy's destructor would remove the folder while the other object
  // still uses it.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Decodes the file as 4-byte little-endian integers. A file that cannot be opened reads as no
// bytes and so as no records, without a problem being set.
std::vector<std::int32_t> ReadRecords(const std::filesystem::path& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() % 4 != 0)
    problem = "File.dat is " + std::to_string(bytes.size()) + " bytes, not whole records";
  std::vector<std::int32_t> records;
  // Stops before an incomplete tail: 6 bytes give one record, and the two left over are reported
  // through `problem` alone.
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    // Assembled unsigned, so the top byte can be shifted into the sign bit: FF FF FF FF becomes
    // 0xFFFFFFFF, then -1.
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
      bits |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    records.push_back(static_cast<std::int32_t>(bits));
  }
  return records;
}

// Holds a reference to the lines, so the vector must outlive it. An index outside the list,
// negative ones included, makes at() throw std::out_of_range, which CheckTransform does not catch.
class LineList final : public InputLines {
 public:
  explicit LineList(const std::vector<std::string>& lines) : lines_(lines) {}
  std::int64_t Count() override { return static_cast<std::int64_t>(lines_.size()); }
  std::string_view Line(std::int64_t index) override {
    return lines_.at(static_cast<std::size_t>(index));
  }

 private:
  const std::vector<std::string>& lines_;
};

class OutputList final : public OutputLines {
 public:
  void Clear() override { lines.clear(); }
  void Append(std::string_view line) override { lines.emplace_back(line); }
  // Starts with a line already in it, so a run that never calls Clear can be told from one that
  // cleared and appended nothing.
  std::vector<std::string> lines{"never produced by a run"};
};

// For reports only: every line is followed by a space, so an empty line shows up as an extra
// space.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines)
    joined.append(Printable(line)).append(" ");
  return joined;
}

}  // namespace

// Puts both parsers on the same text and reports the first way they part from the model. For "$FF"
// the model gives 255, so ParseNumberText must return 255 and TryParseNumberText must return true
// with 255 in `tried`.
std::string CheckNumberText(std::string_view text) {
  const std::optional<std::int32_t> expected = ModelParseNumberText(text);
  std::int32_t tried = 0x5EED;  // left alone by a rejection
  const bool accepted = TryParseNumberText(text, tried);
  std::ostringstream report;
  try {
    const std::int32_t value = ParseNumberText(text);
    if (!expected) {
      report << "'" << Printable(text) << "' accepted as " << value << ", the model rejects it";
    } else if (value != *expected) {
      report << "'" << Printable(text) << "' gives " << value << ", the model " << *expected;
    } else if (!accepted || tried != value) {
      // Reached only when ParseNumberText already matches the model, so the disagreement lies with
      // TryParseNumberText.
      report << "'" << Printable(text) << "': TryParseNumberText disagrees with ParseNumberText";
    }
  } catch (const EConvertError& error) {
    if (expected) {
      // Tested first because *expected may be read only when the model has a value; the branches
      // below deal with texts both sides reject.
      report << "'" << Printable(text) << "' rejected, the model gives " << *expected;
    } else if (error.Message() != ModelRejectionMessage(text)) {
      report << "'" << Printable(text) << "' rejected with message '" << Printable(error.Message())
             << "'";
    } else if (accepted || tried != 0x5EED) {
      report << "'" << Printable(text) << "': TryParseNumberText accepted or wrote a value";
    }
  }
  // Formats the model's value, not the parser's, so the formatter is checked even when the parse
  // above went wrong.
  if (expected) {
    const std::string formatted = FormatNumberText(*expected);
    if (formatted != ModelFormatNumberText(*expected))
      report << "; " << *expected << " formatted as '" << formatted << "'";
  }
  return report.str();
}

std::vector<std::string> SplitFuzzLines(std::string_view data) {
  std::vector<std::string> lines;
  // Without this return the loop would give one empty line for no bytes.
  if (data.empty())
    return lines;
  for (;;) {
    const std::size_t lf = data.find('\n');
    // With no line feed left, lf is npos and substr takes the whole rest. After a final line feed
    // that rest is empty, so "1\n" ends with an empty line. A CR stays part of its line.
    lines.emplace_back(data.substr(0, lf));
    if (lf == std::string_view::npos)
      return lines;
    data.remove_prefix(lf + 1);
  }
}

std::string CheckTransform(std::string_view data) {
  static const ScratchDirectory scratch;
  // Declared after `scratch`, so it is destroyed first when the process ends, before the directory
  // holding its File.dat is removed.
  static TRecordFile file;
  const std::filesystem::path path = scratch.Path() / "File.dat";
  const std::vector<std::string> lines = SplitFuzzLines(data);
  const ModelOutcome expected = ModelTransform(lines);

  LineList input(lines);
  OutputList output;
  std::ostringstream report;
  // Only the handlers below change this, so it stays Completed when RunTransform returns normally.
  ModelOutcome::End end = ModelOutcome::End::Completed;
  try {
    RunTransform(file, input, output, path.string());
  } catch (const EInOutError& error) {
    end = ModelOutcome::End::IOError;
    if (error.Code() != expected.code || error.Message() != expected.message)
      report << "I/O error " << error.Code() << " '" << error.Message() << "'; ";
  } catch (const EConvertError& error) {
    end = ModelOutcome::End::ConvertError;
    if (error.Message() != expected.message)
      report << "conversion error '" << Printable(error.Message()) << "'; ";
  }
  // Checked apart from code and message: a run that completes where the model expects an error
  // enters no handler, and only this comparison notices.
  if (end != expected.end)
    report << "the run ended in the wrong way (" << static_cast<int>(end) << ", model "
           << static_cast<int>(expected.end) << "); ";
  std::string problem;
  // ReadRecords must stay on the left, since it fills the `problem` tested on the right. It reads
  // the path through its own stream while the file variable still exists, so it sees what has
  // reached the file.
  if (ReadRecords(path, problem) != expected.records || !problem.empty())
    report << "File.dat differs from the model " << problem << "; ";
  if (output.lines != expected.output)
    report << "output lines: " << JoinLines(output.lines)
           << "| model: " << JoinLines(expected.output) << "; ";
  // Required after an error as well as after a full run, because the next input starts with this
  // same variable.
  if (file.State() != FileState::Open)
    report << "the file variable is not Open; ";
  if (PendingIOCode() != 0)
    report << "pending code " << PendingIOCode() << " left behind; ";
  // The input is added only to a report that already has text; callers take any text at all for a
  // failure.
  if (!report.str().empty())
    report << "for " << lines.size() << " lines: " << JoinLines(lines);
  return report.str();
}

std::string CheckFormDescription(std::string_view xml) {
  FormDescription form;
  try {
    // Three ways out: a form, whose names are checked below; an EFormError, which is a proper
    // answer if its message gives a reason; any other standard exception, which is a failure.
    form = ParseFormDescription(xml);
  } catch (const EFormError& refused) {
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    if (refused.Message().rfind("The form description ", 0) != 0)
      return "refused without saying why: " + Printable(refused.Message());
    return {};
  } catch (const std::exception& escaped) {
    return std::string("an error other than EFormError: ") + escaped.what();
  }
  // Searches the whole finished list for an exact match, so a buddy may name a component that
  // comes later.
  const auto names = [&](const std::string& name) {
    return std::any_of(
        form.components.begin(), form.components.end(),
        [&](const ComponentDescription& component) { return component.name == name; });
  };
  for (const ComponentDescription& component : form.components) {
    if (component.name.empty())
      return "a component without a name";
    if (!component.buddy.empty() && !names(component.buddy))
      return "a buddy that names no component: " + Printable(component.buddy);
  }
  // An empty tab stop fails too, as the loop above has ruled out components with empty names.
  for (const std::string& stop : form.tabOrder) {
    if (!names(stop))
      return "a tab stop that names no component: " + Printable(stop);
  }
  return {};
}

}  // namespace tf::fuzz
