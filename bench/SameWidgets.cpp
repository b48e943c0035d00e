// A second yardstick for start-up: the main window's widgets (three labels in the window's two
// fonts, two text boxes, a button), made in code with no stored description, no icon and none
// of the window layer. Against the minimal program it shows what showing these widgets costs
// any program; the window program's figure over this one is what the window layer adds.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Same widgets"));
  window.resize(271, 273);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  window.setFont(font);
  QFont heading = font;
  heading.setPixelSize(13);
  heading.setBold(true);

  auto* title = new QLabel(QStringLiteral("Файл F"), &window);
  title->setFont(heading);
  title->setGeometry(96, 8, 53, 16);
  (new QLabel(QStringLiteral("до преобразования:"), &window))->setGeometry(8, 32, 102, 13);
  (new QLabel(QStringLiteral("после преобразования:"), &window))->setGeometry(128, 32, 120, 13);
  for (const int x : {8, 128}) {
    auto* box = new QPlainTextEdit(&window);
    box->setGeometry(x, 48, 105, 137);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setReadOnly(x != 8);
  }
  (new QPushButton(QStringLiteral("Преобразовать"), &window))->setGeometry(72, 192, 97, 33);
  window.show();
  return QApplication::exec();
}
