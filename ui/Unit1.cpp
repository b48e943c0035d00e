// TForm1: binds the components of Unit1.ui to its members by name and runs the transform
// command when Button1 is clicked.
#include "ui/Unit1.h"

#include <cstdio>
#include <string_view>

#include "core/DataFile.h"
#include "core/Transform.h"
#include "ui/MemoLines.h"

TForm1* Form1 = nullptr;

namespace {

// The box shows the run's own failure and nothing else. What the run could not do beyond its
// own steps is told on standard error, where the program writes its other diagnostics (a window
// system that cannot start), in the companion's words.
void Tell(std::string_view name, const char* what, std::string_view reason,
          const char* after) noexcept {
  std::fprintf(stderr, "typed-files: %.*s: %s: %.*s%s\n", static_cast<int>(name.size()),
               name.data(), what, static_cast<int>(reason.size()), reason.data(), after);
  std::fflush(stderr);
}

// A file system that keeps no lock for the data file: the run goes on unlocked.
void TellOfUnlocked(std::string_view reason) {
  Tell(tf::kDataFileName, "cannot lock", reason, "; another run may mix its records with this one");
}

// An empty data file the failed run made and could not remove again. Written without building
// a string: the run's failure is on its way out meanwhile.
void TellOfMadeFileLeft(std::string_view name, std::string_view reason) noexcept {
  Tell(name, "cannot remove the empty file this run made", reason, "");
}

}  // namespace

TForm1::TForm1()
    : tf::TForm("Unit1",
                {{"Button1Click", [this](tf::TComponent& sender) { Button1Click(sender); }}}),
      Memo1(&Component<tf::TMemo>("Memo1")),
      Memo2(&Component<tf::TMemo>("Memo2")),
      Label1(&Component<tf::TLabel>("Label1")),
      Label2(&Component<tf::TLabel>("Label2")),
      Label3(&Component<tf::TLabel>("Label3")),
      Button1(&Component<tf::TButton>("Button1")) {}

void TForm1::Button1Click(tf::TComponent& /*sender*/) {
  tf::MemoInputLines input(Memo1->Lines());
  tf::MemoOutputLines output(Memo2->Lines());
  tf::RunLockOptions lockOptions;
  lockOptions.onUnlocked = TellOfUnlocked;
  lockOptions.onMadeFileLeft = TellOfMadeFileLeft;
  tf::RunTransform(input, output, lockOptions);
}
