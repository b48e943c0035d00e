// TForm1: binds the components of Unit1.ui to its members by name and runs the transform
// command when Button1 is clicked.
#include "ui/Unit1.h"

#include <cstdio>
#include <string_view>

#include "core/Transform.h"
#include "ui/MemoLines.h"

TForm1* Form1 = nullptr;

namespace {

// The box shows the run's own failure and nothing else; an empty data file the failed run made
// and could not remove again is told on standard error, where the program writes its other
// diagnostics (a window system that cannot start). Written without building a string: the run's
// failure is on its way out meanwhile.
void TellOfMadeFileLeft(std::string_view name, std::string_view reason) noexcept {
  std::fprintf(stderr, "typed-files: %.*s: cannot remove the empty file this run made: %.*s\n",
               static_cast<int>(name.size()), name.data(), static_cast<int>(reason.size()),
               reason.data());
  std::fflush(stderr);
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
  lockOptions.onMadeFileLeft = TellOfMadeFileLeft;
  tf::RunTransform(input, output, lockOptions);
}
