// The yardstick for the window program's start-up: the smallest Qt Widgets program with one
// window of the main window's size, shown at start, that ends when the window is closed.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(271, 273);
  window.show();
  return QApplication::exec();
}
