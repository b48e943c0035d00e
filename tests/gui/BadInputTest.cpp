// Input the window does not expect, pasted into Memo1 from the clipboard as raw bytes and run
// with a click: a paste of 10 MB, one line of 100,000 characters, NUL and invalid UTF-8 bytes,
// digits of other scripts. Each run ends with the right message in the failure box, or with the
// right listing, and the window goes on: Memo1 keeps the paste, and a next run works. Whatever
// looks like a line break, pasted or typed with Shift or Ctrl, is one.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

// The first line of the 10 MB paste is bad; the rest are lines of digits, long enough that the
// box wraps each over many screen rows.
QByteArray TenMegabytePaste() {
  QByteArray bytes("1x\n");
  const QByteArray line = QByteArray(80, '7') + '\n';
  bytes.reserve(10 << 20);
  while (bytes.size() + line.size() <= (10 << 20)) {
    bytes += line;
  }
  return bytes;
}

}  // namespace

class BadInputTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(tf::test::ShowFreshForm(folder_, form_));
    shown_.clear();
    boxes_ = 0;
    tf::ErrorBox::SetObserver([this](QMessageBox& box) {
      ++boxes_;
      shown_ = box.text();
      box.button(QMessageBox::Ok)->click();
    });
  }
  void cleanup() {
    tf::ErrorBox::SetObserver(nullptr);
    form_.reset();
  }

  // Every row fails at its first line, before a record is written, so File.dat is empty and
  // Memo2 stays empty; the message quotes the line as UTF-8, whole.
  void pasteEndsWithTheRightMessage_data() {
    QTest::addColumn<QByteArray>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("10 MB") << TenMegabytePaste() << "'1x' is not a valid integer value.";
    QTest::newRow("NUL before a digit")
        << QByteArray("\0005\n7", 4)
        << QString(u'\'') + QChar(0) + "5' is not a valid integer value.";
    QTest::newRow("NUL after a digit")
        << QByteArray("5\0\n", 3) << QString("'5") + QChar(0) + "' is not a valid integer value.";
    QTest::newRow("invalid UTF-8 bytes")
        << QByteArray("1\xff\xfe\n") << "'1\uFFFD\uFFFD' is not a valid integer value.";
    QTest::newRow("a lone continuation byte")
        << QByteArray("\2007") << "'\uFFFD7' is not a valid integer value.";
    QTest::newRow("Arabic-Indic digits")
        << QByteArray("\u0661\u0662") << "'\u0661\u0662' is not a valid integer value.";
    QTest::newRow("fullwidth digits")
        << QByteArray("\uFF11\uFF12") << "'\uFF11\uFF12' is not a valid integer value.";
    QTest::newRow("Devanagari digit after ASCII ones")
        << QByteArray("12\u096B") << "'12\u096B' is not a valid integer value.";
    QTest::newRow("superscript two")
        << QByteArray("\u00B2") << "'\u00B2' is not a valid integer value.";
    QTest::newRow("fullwidth minus")
        << QByteArray("\uFF0D5") << "'\uFF0D5' is not a valid integer value.";
  }
  void pasteEndsWithTheRightMessage() {
    QFETCH(QByteArray, pasted);
    QFETCH(QString, shown);
    Paste(pasted);
    const QString inMemo1 = tf::test::EditIn(*form_, "Memo1").toPlainText();
    tf::test::ButtonIn(*form_).click();
    QCOMPARE(boxes_, 1);
    QCOMPARE(shown_, shown);
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QString());
    QCOMPARE(tf::test::ReadDataFile(), QByteArray());
    QCOMPARE(tf::test::EditIn(*form_, "Memo1").toPlainText(), inMemo1);
    ExpectTheNextRunWorks();
  }

  // One line of 100,000 digits: Memo1 wraps it over many screen rows, each a line of its own,
  // so the command gets every digit once, row by row, and each row of zeros is the record 0.
  void lineOfAHundredThousandDigitsGivesOneRecordPerScreenRow() {
    Paste(QByteArray(100'000, '0'));
    tf::TMemoLines& lines = form_->Memo1->Lines();
    const std::int64_t rows = lines.Count();
    QVERIFY2(rows > 1000, qPrintable(QString::number(rows)));
    std::int64_t characters = 0;
    for (std::int64_t i = 0; i < rows; ++i) {
      characters += static_cast<std::int64_t>(lines.Line(i).size());
    }
    QCOMPARE(characters, std::int64_t{100'000});

    tf::test::ButtonIn(*form_).click();
    QCOMPARE(boxes_, 0);
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("0\n").repeated(rows));
    QCOMPARE(tf::test::ReadDataFile(), QByteArray(rows * 4, '\0'));
    ExpectTheNextRunWorks();
  }

  // The same line of letters fails at its first screen row, which the message quotes alone.
  void lineOfAHundredThousandLettersFailsAtItsFirstRow() {
    Paste(QByteArray(100'000, 'a'));
    const std::string_view first = form_->Memo1->Lines().Line(0);
    QVERIFY(!first.empty() && first.size() < 100'000);
    tf::test::ButtonIn(*form_).click();
    QCOMPARE(boxes_, 1);
    QCOMPARE(shown_, "'" + QString(static_cast<qsizetype>(first.size()), u'a') +
                         "' is not a valid integer value.");
    QCOMPARE(tf::test::ReadDataFile(), QByteArray());
    ExpectTheNextRunWorks();
  }

  // LF, CR LF, a lone CR, the line separator U+2028 and the paragraph separator U+2029 all look
  // like a line break, so each is one: three lines in Memo1, and three records.
  void everyPastedLineBreakIsALineBreak_data() {
    QTest::addColumn<QByteArray>("pasted");
    QTest::newRow("LF") << QByteArray("5\n6\n7");
    QTest::newRow("CR LF") << QByteArray("5\r\n6\r\n7");
    QTest::newRow("lone CR") << QByteArray("5\r6\r7");
    QTest::newRow("line separator") << QByteArray("5\u20286\u20287");
    QTest::newRow("paragraph separator") << QByteArray("5\u20296\u20297");
    QTest::newRow("CR LF and LF mixed") << QByteArray("5\r\n6\n7");
  }
  void everyPastedLineBreakIsALineBreak() {
    QFETCH(QByteArray, pasted);
    Paste(pasted);
    ExpectTheLinesFiveSixSeven();
  }

  // Enter types the same line break whatever modifier is held, as a native box does.
  void enterTypesALineBreakWithAnyModifier_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int{Qt::Key_Return} << int{Qt::NoModifier};
    QTest::newRow("Shift+Enter") << int{Qt::Key_Return} << int{Qt::ShiftModifier};
    QTest::newRow("Ctrl+Enter") << int{Qt::Key_Return} << int{Qt::ControlModifier};
    QTest::newRow("keypad Enter") << int{Qt::Key_Enter} << int{Qt::KeypadModifier};
    QTest::newRow("Shift+keypad Enter")
        << int{Qt::Key_Enter} << int{Qt::ShiftModifier | Qt::KeypadModifier};
  }
  void enterTypesALineBreakWithAnyModifier() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QPlainTextEdit& memo1 = tf::test::EditIn(*form_, "Memo1");
    memo1.setFocus();
    for (const char* digit : {"5", "6"}) {
      QTest::keyClicks(&memo1, QString::fromLatin1(digit));
      QTest::keyClick(&memo1, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    }
    QTest::keyClicks(&memo1, QStringLiteral("7"));
    ExpectTheLinesFiveSixSeven();
  }

 private:
  void ExpectTheLinesFiveSixSeven() {
    QCOMPARE(tf::test::EditIn(*form_, "Memo1").toPlainText(), QStringLiteral("5\n6\n7"));
    tf::TMemoLines& lines = form_->Memo1->Lines();
    QCOMPARE(lines.Count(), std::int64_t{3});
    QCOMPARE(lines.Line(0), std::string_view("5"));
    QCOMPARE(lines.Line(1), std::string_view("6"));
    QCOMPARE(lines.Line(2), std::string_view("7"));
    tf::test::ButtonIn(*form_).click();
    QCOMPARE(boxes_, 0);
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("5\n6\n7\n"));
  }

  // The bytes arrive as the clipboard's plain text, the way another program's copy does, and
  // go in with Ctrl+V.
  void Paste(const QByteArray& bytes) {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"), bytes);
    QApplication::clipboard()->setMimeData(mime);
    QPlainTextEdit& memo1 = tf::test::EditIn(*form_, "Memo1");
    memo1.setFocus();
    QTest::keyClick(&memo1, Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(!memo1.toPlainText().isEmpty(), "the paste reached Memo1");
  }

  void ExpectTheNextRunWorks() {
    const int boxes = boxes_;
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("9\n2\n4\n1\n7"));
    tf::test::ButtonIn(*form_).click();
    QCOMPARE(boxes_, boxes);
    QCOMPARE(tf::test::ViewIn(*form_, "Memo2").toPlainText(), QStringLiteral("9\n6\n6\n1\n7\n"));
  }

  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
  QString shown_;
  int boxes_ = 0;
};

TF_GUI_TEST_MAIN(BadInputTest)
#include "BadInputTest.moc"
