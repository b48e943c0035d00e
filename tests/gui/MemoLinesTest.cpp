// The four box operations the transform command uses, on the real boxes of Form1: count and
// fetch by display line (also while the window is hidden), emptying, and appending.
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>
#include <string>

#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

QPlainTextEdit& EditOf(tf::TMemo& memo) {
  return static_cast<QPlainTextEdit&>(memo.Native().Widget());
}

// The read-only box, Memo2, is a line view.
tf::LineView& ViewOf(tf::TMemo& memo) {
  return dynamic_cast<tf::LineView&>(memo.Native().Widget());
}

// The box's display rows as Qt's own layout gives them once every block is laid out, with the
// count rule's empty last row left out: what the row index must agree with.
std::int64_t RowsByQtsLayout(QPlainTextEdit& edit) {
  QTextDocument& document = *edit.document();
  QAbstractTextDocumentLayout& layout = *document.documentLayout();
  std::int64_t rows = 0;
  bool lastEmpty = false;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    layout.blockBoundingRect(block);
    rows += block.layout()->lineCount();
    lastEmpty = block.length() == 1;
  }
  return lastEmpty ? rows - 1 : rows;
}

}  // namespace

class MemoLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = std::make_unique<TForm1>(); }
  void cleanup() { form_.reset(); }

  void countsAndFetchesDisplayLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty box") << "" << QStringList{};
    QTest::newRow("5") << "5" << QStringList{"5"};
    QTest::newRow("5 and a line break") << "5\n" << QStringList{"5"};
    QTest::newRow("5 and two line breaks") << "5\n\n" << QStringList{"5", ""};
    QTest::newRow("a single line break") << "\n" << QStringList{""};
    QTest::newRow("an empty middle line") << "1\n\n2" << QStringList{"1", "", "2"};
    QTest::newRow("a last line of two spaces") << "5\n  " << QStringList{"5", "  "};
    QTest::newRow("CR LF ends a line") << "7\r\n8\r\n" << QStringList{"7", "8"};
    QTest::newRow("Cyrillic comes back as UTF-8") << "Файл\n" << QStringList{"Файл"};
  }
  void countsAndFetchesDisplayLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    EditOf(*form_->Memo1).setPlainText(text);
    QCOMPARE(tf::test::FetchAll(form_->Memo1->Lines()), lines);
  }

  // Each screen row of a wide line is a display line of its own, from the box's own layout at
  // its width, also before the window has ever been shown.
  void wideLineGivesOneLinePerScreenRow_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden") << false;
    QTest::newRow("shown") << true;
  }
  void wideLineGivesOneLinePerScreenRow() {
    QFETCH(bool, shown);
    if (shown) {
      form_->Show();
      QVERIFY(QTest::qWaitForWindowExposed(&form_->Native().window));
    }
    const QString wide = QString(60, u'0') + u'5';
    QPlainTextEdit& edit = EditOf(*form_->Memo1);
    edit.setPlainText(wide + QStringLiteral("\n12"));
    const QStringList rows = tf::test::FetchAll(form_->Memo1->Lines());
    QVERIFY2(rows.size() > 2, qPrintable(rows.join(u'|')));
    QCOMPARE(rows.last(), QStringLiteral("12"));
    QCOMPARE(rows.mid(0, rows.size() - 1).join(QString()), wide);
    const QFontMetrics metrics(edit.font());
    for (const QString& row : rows) {
      QVERIFY(metrics.horizontalAdvance(row) <= edit.viewport()->width());
    }
  }

  // Short ASCII lines are counted without being laid out when they surely fit one row; around
  // the row width, for narrow and wide characters, in the box's font and in others, the count
  // must still be Qt's own. Each text grows a character at a time across the width.
  void countAgreesWithQtsLayoutAroundTheRowWidth_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    for (const char* family : {"", "DejaVu Sans", "Liberation Serif", "DejaVu Sans Mono"}) {
      for (const int pixels : {11, 22}) {
        for (const char* unit : {"7", "W", "i", "1 ", "-9x", " ~"}) {
          for (const bool bold : {false, true}) {
            QTest::addRow("'%s' %s %dpx%s", unit, *family != 0 ? family : "box font", pixels,
                          bold ? " bold" : "")
                << QString::fromLatin1(unit) << QString::fromLatin1(family) << pixels << bold;
          }
        }
      }
    }
  }
  void countAgreesWithQtsLayoutAroundTheRowWidth() {
    QFETCH(QString, unit);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QPlainTextEdit& edit = EditOf(*form_->Memo1);
    if (!family.isEmpty()) {
      QFont font(family);
      font.setPixelSize(pixels);
      font.setBold(bold);
      edit.setFont(font);
    }
    QString text;
    QString line;
    while (QFontMetrics(edit.font()).horizontalAdvance(line) < 2 * edit.viewport()->width()) {
      line += unit;
      text += line + u'\n';
    }
    edit.setPlainText(text);
    const std::int64_t counted = form_->Memo1->Lines().Count();  // also sizes the hidden box
    QCOMPARE(counted, RowsByQtsLayout(edit));
  }

  void fetchCutsALineAfter4096Characters() {
    QPlainTextEdit& edit = EditOf(*form_->Memo1);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(QString(4096, u'1') + QStringLiteral("23\n4"));
    tf::TMemoLines& lines = form_->Memo1->Lines();
    QCOMPARE(lines.Count(), 2);
    QCOMPARE(std::string(lines.Line(0)), std::string(4096, '1'));
    QCOMPARE(std::string(lines.Line(1)), std::string("4"));
  }

  // The cut counts UTF-16 units and never splits a surrogate pair; what is kept comes back as
  // UTF-8, also when the line is not ASCII.
  void fetchCutKeepsWholeCharacters_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fetched");
    const QString pair = QStringLiteral("\U0001F600");
    QTest::newRow("a pair across the cut")
        << QString(4095, u'1') + pair + u'2' << QString(4095, u'1');
    QTest::newRow("a pair ending at the cut")
        << QString(4094, u'1') + pair + u'2' << QString(4094, u'1') + pair;
    QTest::newRow("Cyrillic past the cut") << QString(4097, u'\u0436') << QString(4096, u'\u0436');
    QTest::newRow("exactly 4096 characters") << QString(4096, u'7') << QString(4096, u'7');
  }
  void fetchCutKeepsWholeCharacters() {
    QFETCH(QString, line);
    QFETCH(QString, fetched);
    QPlainTextEdit& edit = EditOf(*form_->Memo1);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(line + QStringLiteral("\n4"));
    tf::TMemoLines& lines = form_->Memo1->Lines();
    QCOMPARE(lines.Count(), 2);
    QCOMPARE(QString::fromStdString(std::string(lines.Line(0))), fetched);
    QCOMPARE(std::string(lines.Line(1)), std::string("4"));
  }

  // The row index is built once per command, but never answers from a stale text or width.
  void countFollowsTextAndWidthBetweenCommands() {
    tf::TMemoLines& lines = form_->Memo1->Lines();
    QPlainTextEdit& edit = EditOf(*form_->Memo1);
    edit.setPlainText(QStringLiteral("1234567890"));
    QCOMPARE(lines.Count(), 1);
    edit.appendPlainText(QStringLiteral("3"));
    QCOMPARE(lines.Count(), 2);
    edit.resize(30, edit.height());
    QVERIFY(lines.Count() > 2);
  }

  void appendsAfterEmptyingGiveOneLineEach() {
    tf::TMemoLines& lines = form_->Memo2->Lines();
    ViewOf(*form_->Memo2).setPlainText(QStringLiteral("old\ntext"));
    lines.Clear();
    QCOMPARE(ViewOf(*form_->Memo2).toPlainText().toStdString(), std::string());
    lines.BeginUpdate();
    for (const char* line : {"3", "7", "7"}) {
      lines.Append(line);
    }
    lines.EndUpdate();
    QCOMPARE(ViewOf(*form_->Memo2).toPlainText().toStdString(), std::string("3\n7\n7\n"));
    QCOMPARE(lines.Count(), 3);
    // The appends are not undone: the box keeps no history of them.
    ViewOf(*form_->Memo2).setFocus();
    QTest::keyClick(&ViewOf(*form_->Memo2), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ViewOf(*form_->Memo2).toPlainText().toStdString(), std::string("3\n7\n7\n"));
  }

  void appendsWithinAnUpdateAreSeenByCount() {
    tf::TMemoLines& lines = form_->Memo2->Lines();
    lines.BeginUpdate();
    lines.Append("1");
    QCOMPARE(lines.Count(), 1);
    lines.Append("2");
    lines.EndUpdate();
    QCOMPARE(ViewOf(*form_->Memo2).toPlainText().toStdString(), std::string("1\n2\n"));
  }

  // A box whose last line is not empty: line Count() lies past the text, so the append lands
  // at its end.
  void appendToTextWithoutFinalBreakLandsAtTheEnd() {
    ViewOf(*form_->Memo2).setPlainText(QStringLiteral("ab"));
    form_->Memo2->Lines().Append("c");
    QCOMPARE(ViewOf(*form_->Memo2).toPlainText().toStdString(), std::string("abc\n"));
  }

  void appendLeavesTheUserSelectionAlone() {
    tf::LineView& view = ViewOf(*form_->Memo2);
    view.setPlainText(QStringLiteral("1\n"));
    view.SetSelection(tf::TextPlace{0, 0}, tf::TextPlace{0, 1});
    form_->Memo2->Lines().Append("2");
    QCOMPARE(view.SelectedText(), QStringLiteral("1"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

TF_GUI_TEST_MAIN(MemoLinesTest)
#include "MemoLinesTest.moc"
