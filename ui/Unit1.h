// The main window: TForm1 with its components, read from the stored description Unit1.ui, and
// Button1Click, the transform command over the lines of Memo1 and Memo2. Built only on the
// window layer's T-classes and the core.
#pragma once

#include "platform/window/Forms.h"
#include "platform/window/StdCtrls.h"

class TForm1 : public tf::TForm {
 public:
  TForm1();

  tf::TMemo* Memo1;
  tf::TMemo* Memo2;
  tf::TLabel* Label1;
  tf::TLabel* Label2;
  tf::TLabel* Label3;
  tf::TButton* Button1;

  void Button1Click(tf::TComponent& sender);
};

extern TForm1* Form1;
