// The failure display as the user meets it: a failed run shows a modal error box (text with the
// final "." rule, the title as caption, error icon, one OK button) that blocks the main window;
// after OK the focus is back where it was and the next click runs again. Also the outer guard
// for errors raised outside a click, and the title and final "." rules as tables.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>
#include <stdexcept>

#include "base/FailureText.h"
#include "core/Transform.h"
#include "platform/window/ProgramTitle.h"
#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "tests/support/ScriptedFileServices.h"
#include "ui/MemoLines.h"
#include "ui/Unit1.h"

namespace {

// What the box showed, read while it was open; the box is always answered, so a failing
// check never leaves the test waiting in the modal loop.
struct SeenBox {
  int shown = 0;
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  bool modal = false;
  bool clickWhileShownRan = false;
  bool textAsWritten = false;  // not read as markup
  QString memo2;               // Memo2's text while the box was shown
};

// The box's text label shows its text character for character, whatever it looks like.
bool ShowsTextAsWritten(const QMessageBox& box) {
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  return label != nullptr && label->text() == box.text() &&
         (label->textFormat() == Qt::PlainText ||
          (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())));
}

// Raises from the handling of a posted event, outside any click.
class ThrowingReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) {
      throw std::runtime_error("Raised outside a click!");
    }
    return QObject::event(event);
  }
};

}  // namespace

class FailureDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(tf::test::ShowFreshForm(folder_, form_));
    seen_ = SeenBox{};
    tf::ErrorBox::SetObserver([this](QMessageBox& box) { Answer(box); });
  }
  void cleanup() {
    tf::ErrorBox::SetObserver(nullptr);
    form_.reset();
  }

  void failedRunShowsTheBoxAndTheProgramGoesOn_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shownText");
    QTest::newRow("no input lines") << ""
                                    << "Read beyond end of file.";
    QTest::newRow("bad line") << "12 "
                              << "'12 ' is not a valid integer value.";
    // A line that looks like markup is shown as typed, not bold, unescaped or broken.
    QTest::newRow("bold markup") << "<b>x</b>"
                                 << "'<b>x</b>' is not a valid integer value.";
    QTest::newRow("entity") << "&lt;5"
                            << "'&lt;5' is not a valid integer value.";
    QTest::newRow("line break markup") << "a<br>b"
                                       << "'a<br>b' is not a valid integer value.";
  }
  void failedRunShowsTheBoxAndTheProgramGoesOn() {
    QFETCH(QString, input);
    QFETCH(QString, shownText);
    tf::test::EditIn(*form_, "Memo1").setPlainText(input);
    tf::test::ButtonIn(*form_).setFocus();
    QTest::keyClick(&tf::test::ButtonIn(*form_), Qt::Key_Space);

    QCOMPARE(seen_.shown, 1);
    QCOMPARE(seen_.text, shownText);
    QVERIFY(seen_.textAsWritten);
    QCOMPARE(seen_.caption, QString::fromStdString(tf::Application->Title()));
    QCOMPARE(seen_.icon, QMessageBox::Critical);
    QCOMPARE(seen_.buttons, 1);
    QVERIFY(seen_.modal);
    QVERIFY(!seen_.clickWhileShownRan);
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QString());

    QTRY_COMPARE(QApplication::activeWindow(), &form_->Native().window);
    QTRY_COMPARE(QApplication::focusWidget(), &tf::test::ButtonIn(*form_));
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("5"));
    QTest::keyClick(&tf::test::ButtonIn(*form_), Qt::Key_Space);
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("5\n"));
    QCOMPARE(seen_.shown, 1);
  }

  // A read of the listing fails: while the box is shown, Memo2 holds the lines listed before it.
  // The two scans read the five records each and the span two, so read 15 is the listing's
  // third.
  void failureDuringTheListingLeavesTheListedLinesInMemo2() {
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("9\n2\n4\n1\n7"));
    tf::test::ScriptedFileServices faulty(
        tf::SystemFileServices(), {tf::test::FileFault::Failing(tf::test::FileOperation::Read, 15,
                                                                tf::io_code::kDeviceError)});
    tf::TRecordFile file(faulty);
    tf::Application->Guarded([&] {
      tf::MemoInputLines input(form_->Memo1->Lines());
      tf::MemoOutputLines output(form_->Memo2->Lines());
      tf::RunTransform(file, input, output);
    });
    QCOMPARE(faulty.FaultsInjected(), std::int64_t{1});
    QCOMPARE(seen_.shown, 1);
    QCOMPARE(seen_.text, QStringLiteral("I/O error 1117."));
    QCOMPARE(seen_.memo2, QStringLiteral("9\n6\n"));
  }

  void errorOutsideAClickIsShownByTheOuterGuard() {
    tf::test::EditIn(*form_, "Memo1").setFocus();
    ThrowingReceiver receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTRY_COMPARE(seen_.shown, 1);
    QCOMPARE(seen_.text, QStringLiteral("Raised outside a click!"));
    QTRY_COMPARE(QApplication::focusWidget(), &tf::test::EditIn(*form_, "Memo1"));
  }

  void finalPeriodRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets one") << "I/O error 32"
                                     << "I/O error 32.";
    QTest::newRow("already ends with a point") << "Done."
                                               << "Done.";
    QTest::newRow("exclamation mark (33)") << "Stop!"
                                           << "Stop!";
    QTest::newRow("closing parenthesis (41)") << "(x)"
                                              << "(x)";
    QTest::newRow("hyphen (45)") << "a -"
                                 << "a -";
    QTest::newRow("slash (47) gets one") << "a/"
                                         << "a/.";
    QTest::newRow("trailing space") << "'12 ' "
                                    << "'12 ' ";
    QTest::newRow("Cyrillic letter gets one") << "Ошибка"
                                              << "Ошибка.";
    QTest::newRow("empty stays empty") << ""
                                       << "";
  }
  void finalPeriodRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(tf::FailureText(message.toStdString())), shown);
  }

  void titleRule_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("title");
    QTest::newRow("TYPED.EXE") << "C:\\DEMO\\TYPED.EXE" << '\\' << "Typed";
    QTest::newRow("files.demo.exe") << "C:\\files.demo.exe" << '\\' << "files";
    QTest::newRow("DATA.V2.EXE") << "D:\\A.B\\DATA.V2.EXE" << '\\' << "Data";
    QTest::newRow("Linux program") << "/usr/bin/typed-files" << '/' << "typed-files";
    QTest::newRow("upper case on Linux") << "/opt/TYPED.EXE" << '/' << "Typed";
    QTest::newRow("point in a folder") << "/opt/v1.2/Prog" << '/' << "Prog";
    QTest::newRow("backslash is no separator on Linux") << "/x/A\\B" << '/' << "A\\b";
    QTest::newRow("hidden file") << "/x/.profile" << '/' << "";
    QTest::newRow("non-ASCII") << "/x/ÉCOLE.bin" << '/' << "École";
    QTest::newRow("path cut at 255") << "/" + QString(250, u'a') + "/LONGNAME" << '/' << "Lon";
  }
  void titleRule() {
    QFETCH(QString, path);
    QFETCH(char, separator);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(tf::TitleFromProgramPath(path.toStdString(), separator)),
             title);
  }

  // Also when started through a link of another name (CTest's tf_gui_title_through_a_link): the
  // system reports the running program as the file the link points to.
  void titleIsMadeFromTheRunningProgram() {
    QCOMPARE(QString::fromStdString(tf::Application->Title()),
             QStringLiteral("tf_gui_failure_tests"));
  }

 private:
  void Answer(QMessageBox& box) {
    ++seen_.shown;
    seen_.text = box.text();
    seen_.textAsWritten = ShowsTextAsWritten(box);
    seen_.memo2 = tf::test::ViewIn(*form_, "Memo2").toPlainText();
    seen_.caption = box.windowTitle();
    seen_.icon = box.icon();
    seen_.buttons = static_cast<int>(box.buttons().size());
    seen_.modal =
        QApplication::activeModalWidget() == &box && box.windowModality() == Qt::ApplicationModal;
    // A click on the main window while the box is shown must not reach Button1.
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("5"));
    QTest::mouseClick(form_->Native().window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      tf::test::ButtonIn(*form_).mapTo(&form_->Native().window,
                                                       tf::test::ButtonIn(*form_).rect().center()));
    seen_.clickWhileShownRan = !tf::test::ViewIn(*form_, "Memo2").toPlainText().isEmpty();
    tf::test::EditIn(*form_, "Memo1").setPlainText(QString());
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    if (ok != nullptr) {
      ok->click();
    } else {
      box.reject();
    }
  }

  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
  SeenBox seen_;
};

TF_GUI_TEST_MAIN(FailureDisplayTest)
#include "FailureDisplayTest.moc"
