// The main block of the window program: the start-up hook, the main window Form1, the event
// loop. Everything else (title, icon, guard, failure display, end) is the application object's.
// Asked for --help or --version from a terminal, it answers before any window system is used.
#include <cstdio>
#include <string_view>

#include "platform/window/Application.h"
#include "ui/Unit1.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: typed-files [--help] [--version]\n"
    "Transform a typed file of 32-bit integers in place, in a window.\n"
    "\n"
    "Opens the window \"Типизированные файлы\". Type integers, one per line, into the left box\n"
    "and press \"Преобразовать\": the numbers are written as 4-byte little-endian records into\n"
    "File.dat in the current directory, every record strictly between the first largest and\n"
    "the first smallest record is replaced with the wrapped 32-bit sum of those records, and\n"
    "the file is listed in the right box. A failure is shown in a message box and the program\n"
    "goes on. The lines take the number forms that typed-files-cli --help lists. Started from\n"
    "the desktop's menu, the program works in the folder the menu starts programs in, usually\n"
    "the home folder, and writes File.dat there.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Any other argument is ignored.\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed\n"
    "  1  no window could be opened (no display), or this text could not be written\n";

constexpr std::string_view kVersion = "typed-files " TF_VERSION "\n";

// The text asked for by the command line, if any. The window program takes no other arguments:
// they are left unread, and nothing of the command line reaches the window system.
const std::string_view* TerminalAnswer(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help")
      return &kHelp;
    if (argument == "--version")
      return &kVersion;
  }
  return nullptr;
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
  if (const std::string_view* answer = TerminalAnswer(argc, argv))
    return Answer(*answer);
  tf::TApplication application;
  tf::Application->Initialize();
  tf::Application->CreateForm(Form1);
  tf::Application->Run();
  return 0;
}
