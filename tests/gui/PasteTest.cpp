// A paste into Memo1 with Ctrl+V gives what a stock QPlainTextEdit gives for the same text,
// selection and clipboard: the same text, the same caret and selection afterwards, and one undo
// step that brings the text before the paste back. Memo1 pastes through its own path. A copy
// from either box (Ctrl+C, Ctrl+Insert) carries the selection as plain text and nothing else.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

struct AfterPaste {
  QString text;
  int position = -1;
  int anchor = -1;
  QString afterUndo;
};

// Puts `before` into `edit`, selects from `anchor` to `position`, pastes `pasted` with Ctrl+V,
// and undoes once.
AfterPaste PasteInto(QPlainTextEdit& edit, const QString& before, int anchor, int position,
                     const QString& pasted) {
  edit.setPlainText(before);
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
  auto* mime = new QMimeData;
  mime->setText(pasted);
  QApplication::clipboard()->setMimeData(mime);
  edit.setFocus();
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  AfterPaste after{edit.toPlainText(), edit.textCursor().position(), edit.textCursor().anchor(),
                   QString()};
  QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
  after.afterUndo = edit.toPlainText();
  return after;
}

}  // namespace

class PasteTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(tf::test::ShowFreshForm(folder_, form_)); }
  void cleanup() { form_.reset(); }

  void pasteGivesWhatAStockBoxGives_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("into an empty box") << "" << 0 << 0 << "1\n2\n3";
    QTest::newRow("at the end, ending with a line break") << "7\n8" << 3 << 3 << "9\n10\n";
    QTest::newRow("inside a line") << "1234" << 2 << 2 << "x\ny";
    QTest::newRow("over a selection across lines") << "1\n22\n333" << 1 << 6 << "-5";
    QTest::newRow("over a selection made backwards") << "abc\ndef" << 6 << 2 << "Q";
    QTest::newRow("with CR LF and a lone CR") << "0" << 1 << 1 << "1\r\n2\r3";
  }
  void pasteGivesWhatAStockBoxGives() {
    QFETCH(QString, before);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, pasted);
    QPlainTextEdit stock(&form_->Native().window);
    stock.show();
    const AfterPaste expected = PasteInto(stock, before, anchor, position, pasted);
    const AfterPaste got =
        PasteInto(tf::test::EditIn(*form_, "Memo1"), before, anchor, position, pasted);
    QCOMPARE(got.text, expected.text);
    QCOMPARE(got.position, expected.position);
    QCOMPARE(got.anchor, expected.anchor);
    QCOMPARE(got.afterUndo, before);
    QCOMPARE(expected.afterUndo, before);
  }

  // The stock box also offers the selection as rich text, rendered at every copy: for a long
  // selection, seconds and hundreds of megabytes. Catches a copy that puts text/html (or any
  // format but plain text) on the clipboard.
  void copyCarriesPlainTextOnly_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("Memo1, Ctrl+C") << "Memo1" << static_cast<int>(Qt::Key_C);
    QTest::newRow("Memo2, Ctrl+C") << "Memo2" << static_cast<int>(Qt::Key_C);
    QTest::newRow("Memo2, Ctrl+Insert") << "Memo2" << static_cast<int>(Qt::Key_Insert);
  }
  void copyCarriesPlainTextOnly() {
    QFETCH(QString, box);
    QFETCH(int, key);
    const QString text = QStringLiteral("9\n6\n\n1 <b>7</b>\n");
    QWidget* edit = nullptr;
    if (box == QLatin1String("Memo1")) {
      tf::test::EditIn(*form_, "Memo1").setPlainText(text);
      edit = &tf::test::EditIn(*form_, "Memo1");
    } else {
      tf::test::ViewIn(*form_, "Memo2").setPlainText(text);
      edit = &tf::test::ViewIn(*form_, "Memo2");
    }
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, static_cast<Qt::Key>(key), Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(copied->text(), QStringLiteral("9\n6\n\n1 <b>7</b>\n"));
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
};

TF_GUI_TEST_MAIN(PasteTest)
#include "PasteTest.moc"
