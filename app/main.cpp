// The main block of the window program: the start-up hook, the main window Form1, the event
// loop. Everything else (title, icon, guard, failure display, end) is the application object's.
// Asked for --help or --version from a terminal, it answers before any window system is used.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/About.h"
#include "platform/window/Application.h"
#include "ui/Unit1.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: typed-files [--help] [--version]\n"
    "Transform a typed file of 32-bit integers in place, in a window.\n"
    "\n"
    "Opens the window \"Типизированные файлы\". Type integers, one per line, into\n"
    "the left box and press \"Преобразовать\": the numbers are written as 4-byte\n"
    "little-endian records into File.dat in the current directory, every record\n"
    "strictly between the first largest and the first smallest record is replaced\n"
    "with the wrapped 32-bit sum of those records, and the file is listed in the\n"
    "right box. File.dat is created, or emptied, on every press. A failure is\n"
    "shown in a message box and the program goes on. The lines take the number\n"
    "forms that typed-files-cli --help lists. Started from the desktop's menu, the\n"
    "program works in the folder the menu starts programs in, usually the home\n"
    "folder, and writes File.dat there.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Any other argument is ignored.\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed\n"
    "  1  no window could be opened: no display, one that does not answer, or a\n"
    "     platform that Qt does not have (standard error names the platform, gives\n"
    "     Qt's own reasons and says what to do); or this text could not be written\n";

// The text asked for by the command line, if any. The window program takes no other arguments:
// they are left unread, and nothing of the command line reaches the window system.
std::optional<std::string> TerminalAnswer(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help")
      return std::string(kHelp) + std::string(tf::kHelpFooter);
    if (argument == "--version")
      return tf::VersionText("typed-files");
  }
  return std::nullopt;
}

// Writes `text` to standard output; 0 when all of it got there, else 1 with the reason.
int Answer(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return 0;
  std::perror("typed-files: cannot write standard output");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<std::string> answer = TerminalAnswer(argc, argv))
    return Answer(*answer);
  tf::TApplication application;
  tf::Application->Initialize();
  tf::Application->CreateForm(Form1);
  tf::Application->Run();
  return 0;
}
