// The main block of the window program: the start-up hook, the main window Form1, the event
// loop. Everything else (title, icon, guard, failure display, end) is the application object's.
#include "ui/Unit1.h"
#include "window/Application.h"

int main(int argc, char** argv) {
  tf::TApplication application(argc, argv);
  tf::Application->Initialize();
  tf::Application->CreateForm(Form1);
  tf::Application->Run();
  return 0;
}
