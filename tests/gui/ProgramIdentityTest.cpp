// The window program as the desktop sees it: the shown window carries the program's icon
// MAINICON (32 x 32) for the title bar and the task list, and the application names the desktop
// entry it belongs to, so the running window is matched with that entry.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

class ProgramIdentityTest : public QObject {
  Q_OBJECT

 private slots:
  void shownWindowCarriesTheProgramIcon() {
    QTemporaryDir folder;
    std::unique_ptr<TForm1> form;
    QVERIFY(tf::test::ShowFreshForm(folder, form));
    const QIcon icon = form->Native().window.windowHandle()->icon();
    QVERIFY(!icon.isNull());
    const QImage program(QStringLiteral(TF_PROGRAM_ICON_FILE));
    QCOMPARE(program.size(), QSize(32, 32));
    QCOMPARE(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
             program.convertToFormat(QImage::Format_ARGB32));
  }

  void applicationNamesItsDesktopEntry() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(TF_DESKTOP_ENTRY_NAME));
  }
};

TF_GUI_TEST_MAIN(ProgramIdentityTest)
#include "ProgramIdentityTest.moc"
