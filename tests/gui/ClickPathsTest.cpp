// The ways a click reaches Button1Click and the keys that must not: mouse, Space and Enter on
// the focused button run the transform; Enter in Memo1 types a line break; typing into Memo2
// changes nothing; the arrow keys move the focus away from the button.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

// Memo2 never holds this after a run, so a run that did not happen is told from one that did.
const QString kNotRun = QStringLiteral("not run");

}  // namespace

// Each test gets its own form from init and drives it with events or direct clicks. The outcome is
// read from Memo2, which starts with a marker text that a run replaces. Being a Q_OBJECT class in
// a .cpp file, it needs its .moc file included at the end.
class ClickPathsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and again for each data row. If the form cannot be shown, QVERIFY leaves
  // init and the test body is skipped, so form_ is not used while null.
  void init() {
    QVERIFY(tf::test::ShowFreshForm(folder_, form_));
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("9\n2\n4\n1\n7"));
    tf::test::ViewIn(*form_, "Memo2").setPlainText(kNotRun);
  }
  void cleanup() { form_.reset(); }

  void mouseClickRunsTheTransform() {
    QPushButton& button = tf::test::ButtonIn(*form_);
    QWindow* window = form_->Native().window.windowHandle();
    // The click goes to the native window, not to the button, so Qt itself must find the widget
    // under the point. That is why the button's centre is mapped to window coordinates.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      button.mapTo(&form_->Native().window, button.rect().center()));
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("9\n6\n6\n1\n7\n"));
    QCOMPARE(tf::test::ReadDataFile(), tf::test::Records({9, 6, 6, 1, 7}));
    // The text ends with a line break, yet the count is 5: the last break ends line five and
    // starts no sixth.
    QCOMPARE(form_->Memo2->Lines().Count(), 5);
  }

  void keysOnTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runs");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // Qt has separate codes for the main Return key and the keypad's Enter, and the keypad one
    // carries KeypadModifier, so each needs its own row.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
  }
  void keysOnTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runs);
    tf::test::ButtonIn(*form_).setFocus();
    QTest::keyClick(&tf::test::ButtonIn(*form_), static_cast<Qt::Key>(key),
                    static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(),
             runs ? QStringLiteral("9\n6\n6\n1\n7\n") : kNotRun);
  }

  void enterInMemo1TypesALineBreak() {
    QPlainTextEdit& memo1 = tf::test::EditIn(*form_, "Memo1");
    memo1.setFocus();
    // setPlainText leaves the cursor at the start; without this move Return would put an empty
    // line before the 9.
    memo1.moveCursor(QTextCursor::End);
    QTest::keyClick(&memo1, Qt::Key_Return);
    QCOMPARE(memo1.toPlainText(), QStringLiteral("9\n2\n4\n1\n7\n"));
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), kNotRun);
  }

  void typingIntoMemo2ChangesNothing() {
    tf::LineView& memo2 = tf::test::ViewIn(*form_, "Memo2");
    memo2.setFocus();
    QTest::keyClicks(&memo2, QStringLiteral("12"));
    QTest::keyClick(&memo2, Qt::Key_Return);
    QTest::keyClick(&memo2, Qt::Key_Backspace);
    QCOMPARE(memo2.toPlainText(), kNotRun);
  }

  void arrowKeysMoveTheFocusFromTheButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focused");
    // Button1 is last in the tab order, so forward wraps round to Memo1 and back gives Memo2.
    QTest::newRow("Right goes forward") << int(Qt::Key_Right) << "Memo1";
    QTest::newRow("Down goes forward") << int(Qt::Key_Down) << "Memo1";
    QTest::newRow("Left goes back") << int(Qt::Key_Left) << "Memo2";
    QTest::newRow("Up goes back") << int(Qt::Key_Up) << "Memo2";
  }
  void arrowKeysMoveTheFocusFromTheButton() {
    QFETCH(int, key);
    QFETCH(QString, focused);
    tf::test::ButtonIn(*form_).setFocus();
    QTest::keyClick(&tf::test::ButtonIn(*form_), static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
  }

  // The second input is shorter on purpose: any of the first run's five lines left behind would
  // show beside the single 5.
  void twoRunsInARowShowOnlyTheSecond() {
    tf::test::ButtonIn(*form_).click();
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("5"));
    tf::test::ButtonIn(*form_).click();
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("5\n"));
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
};

TF_GUI_TEST_MAIN(ClickPathsTest)
#include "ClickPathsTest.moc"
