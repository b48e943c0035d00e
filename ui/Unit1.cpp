// TForm1: binds the components of Unit1.ui to its members by name and runs the transform
// command when Button1 is clicked.
#include "ui/Unit1.h"

#include "core/Transform.h"
#include "ui/MemoLines.h"

TForm1* Form1 = nullptr;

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
  tf::RunTransform(input, output);
}
