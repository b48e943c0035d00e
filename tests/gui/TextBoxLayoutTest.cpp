// Memo1's document layout gives every block the rows Qt's stock plain text layout gives it: a
// stock QPlainTextEdit of the same size, font and wrapping beside it, over long digit runs around
// the row width, runs with signs and spaces, mixed lines, non-ASCII text, and after a resize, a
// font change, an edit and a change of the wrapping. Also what laying a block out must leave
// alone, since the layout borrows the document's text option to do it.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

QString Digits(int count) {
  QString digits;
  digits.reserve(count);
  for (int i = 0; i < count; ++i) {
    digits += QChar(u'0' + i % 10);
  }
  return digits;
}

// A plain QPlainTextEdit laid out as `memo` is: same parent, place, font and wrapping.
std::unique_ptr<QPlainTextEdit> StockBoxBeside(QPlainTextEdit& memo) {
  auto stock = std::make_unique<QPlainTextEdit>(memo.parentWidget());
  stock->setGeometry(memo.geometry());
  stock->setFont(memo.font());
  stock->setHorizontalScrollBarPolicy(memo.horizontalScrollBarPolicy());
  stock->setVerticalScrollBarPolicy(memo.verticalScrollBarPolicy());
  stock->setLineWrapMode(memo.lineWrapMode());
  stock->setWordWrapMode(memo.wordWrapMode());
  stock->show();
  return stock;
}

struct Layout {
  QStringList rows;   // per block, its rows as "start+length", in the block
  QStringList lines;  // the display lines, by the count rule and cut after 4096 characters
  QString modes;      // per block, 'A' when its rows were made wrapping anywhere, else 'S'
};

// Every block of `edit` laid out by its document's layout, as the box lays it out.
Layout LayoutOf(QPlainTextEdit& edit) {
  QTextDocument& document = *edit.document();
  Layout laid;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    document.documentLayout()->blockBoundingRect(block);
    const QTextLayout& layout = *block.layout();
    QStringList rows;
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine row = layout.lineAt(i);
      rows << QStringLiteral("%1+%2").arg(row.textStart()).arg(row.textLength());
      laid.lines << block.text().mid(row.textStart(), row.textLength()).left(4096);
    }
    laid.rows << rows.join(u' ');
    laid.modes += layout.textOption().wrapMode() == QTextOption::WrapAnywhere ? u'A' : u'S';
  }
  if (!laid.lines.isEmpty() && laid.lines.last().isEmpty()) {
    laid.lines.removeLast();
  }
  return laid;
}

void Change(QPlainTextEdit& edit, const QString& change) {
  if (change == u"resize") {
    edit.resize(edit.width() + 37, edit.height());
  } else if (change == u"font") {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(15);
    edit.setFont(font);
  } else if (change.startsWith(u"type ")) {
    QTextCursor cursor(edit.document());
    cursor.setPosition(std::min(7, edit.document()->characterCount() - 1));
    cursor.insertText(change.mid(5));
  } else if (change == u"no wrap") {
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  } else if (change == u"word wrap") {
    edit.setWordWrapMode(QTextOption::WordWrap);
  } else {
    QVERIFY2(change.isEmpty(), qPrintable(change));
  }
  QCoreApplication::processEvents();
}

}  // namespace

class TextBoxLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(tf::test::ShowFreshForm(folder_, form_)); }
  void cleanup() { form_.reset(); }

  // `digits` digits stand between `before` and `after`; `fromRow`: that many more or fewer than
  // fill one row of the box. `modes` is what the box's layout does with each block.
  void rowsAreTheStockLayouts_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("fromRow");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("modes");
    // digit runs, no break opportunity: wrapped anywhere
    QTest::newRow("one digit") << "" << 1 << false << ""
                               << ""
                               << "A";
    QTest::newRow("a row less one digit") << "" << -1 << true << ""
                                          << ""
                                          << "A";
    QTest::newRow("a row of digits") << "" << 0 << true << ""
                                     << ""
                                     << "A";
    QTest::newRow("a row and one digit") << "" << 1 << true << ""
                                         << ""
                                         << "A";
    QTest::newRow("5,000 digits") << "" << 5000 << false << ""
                                  << ""
                                  << "A";
    QTest::newRow("100,000 digits") << "" << 100000 << false << ""
                                    << ""
                                    << "A";
    QTest::newRow("an empty box") << "" << 0 << false << ""
                                  << ""
                                  << "A";
    // signs and spaces
    QTest::newRow("a run, spaces and more text")
        << "" << 5000 << false << "   12 34 ab 567890123456789012345"
        << ""
        << "S";
    QTest::newRow("a run after a space") << "7 " << 3000 << false << ""
                                         << ""
                                         << "S";
    QTest::newRow("minus signs") << "-" << 3000 << false << "-987654321-5"
                                 << ""
                                 << "A";
    QTest::newRow("plus signs") << "+" << 3000 << false << "+98765+4"
                                << ""
                                << "A";
    QTest::newRow("signs between letters") << "ab-cd+" << 500 << false << "-x+-y"
                                           << ""
                                           << "S";
    QTest::newRow("a no-break space") << "" << 3000 << false << "\u00A0123"
                                      << ""
                                      << "S";
    QTest::newRow("a tab") << "" << 3000 << false << "\t123"
                           << ""
                           << "S";
    QTest::newRow("a soft hyphen") << "" << 3000 << false << "\u00AD123"
                                   << ""
                                   << "S";
    QTest::newRow("mixed lines") << "12\n\n"
                                 << 2000 << false
                                 << "\n-7\nab cd ef gh ij kl mn op qr st uv wx yz\n"
                                 << ""
                                 << "AAAASA";
    // non-ASCII
    QTest::newRow("a Cyrillic word") << "" << 0 << false << QString(3000, u'\u0436') << ""
                                     << "A";
    QTest::newRow("Cyrillic words")
        << "" << 0 << false << QStringLiteral("Файл ").repeated(300) << ""
        << "S";
    QTest::newRow("ideographs") << "" << 0 << false << QString(2000, u'\u4E2D') << ""
                                << "S";
    QTest::newRow("Hangul syllables") << "" << 0 << false << QString(1000, u'\uAC00') << ""
                                      << "S";
    QTest::newRow("Arabic letters") << "" << 0 << false << QString(2000, u'\u0633') << ""
                                    << "A";
    QTest::newRow("combining accents")
        << "" << 0 << false << QStringLiteral("e\u0301").repeated(1500) << ""
        << "A";
    QTest::newRow("digits and emoji")
        << "" << 500 << false << QStringLiteral("\U0001F600").repeated(500) << ""
        << "S";
    // after a change of the box or its text
    QTest::newRow("digits, resized") << "" << 5000 << false << ""
                                     << "resize"
                                     << "A";
    QTest::newRow("mixed lines, resized") << "12\n\n"
                                          << 2000 << false << "\n-7\nab cd ef gh ij\n"
                                          << "resize"
                                          << "AAAASA";
    QTest::newRow("digits, another font") << "" << 5000 << false << ""
                                          << "font"
                                          << "A";
    QTest::newRow("mixed lines, another font") << "12\n\n"
                                               << 2000 << false << "\n-7\nab cd ef gh ij\n"
                                               << "font"
                                               << "AAAASA";
    QTest::newRow("digits, a digit typed") << "" << 5000 << false << ""
                                           << "type 5"
                                           << "A";
    QTest::newRow("digits, a space typed") << "" << 5000 << false << ""
                                           << "type  "
                                           << "S";
    QTest::newRow("digits, a line break typed") << "" << 5000 << false << ""
                                                << "type \n"
                                                << "AA";
    QTest::newRow("digits, no wrapping") << "" << 5000 << false << ""
                                         << "no wrap"
                                         << "S";
    QTest::newRow("digits, word wrapping") << "" << 5000 << false << ""
                                           << "word wrap"
                                           << "S";
  }
  void rowsAreTheStockLayouts() {
    QFETCH(QString, before);
    QFETCH(int, digits);
    QFETCH(bool, fromRow);
    QFETCH(QString, after);
    QFETCH(QString, change);
    QFETCH(QString, modes);
    QPlainTextEdit& memo = tf::test::EditIn(*form_, "Memo1");
    const std::unique_ptr<QPlainTextEdit> stock = StockBoxBeside(memo);
    QCOMPARE(stock->viewport()->width(), memo.viewport()->width());
    if (fromRow) {
      stock->setPlainText(Digits(1000));
      digits += LayoutOf(*stock).rows.first().section(u'+', 1, 1).section(u' ', 0, 0).toInt();
    }
    const QString text = before + Digits(digits) + after;
    memo.setPlainText(text);
    stock->setPlainText(text);
    QCOMPARE(LayoutOf(memo).rows, LayoutOf(*stock).rows);

    Change(memo, change);
    Change(*stock, change);
    const Layout expected = LayoutOf(*stock);
    const Layout got = LayoutOf(memo);
    QCOMPARE(got.rows, expected.rows);
    QCOMPARE(tf::test::FetchAll(form_->Memo1->Lines()), expected.lines);
    QCOMPARE(got.modes, modes);
    QCOMPARE(expected.modes, QString(modes.size(), u'S'));
    QCOMPARE(memo.document()->defaultTextOption().wrapMode(),
             stock->document()->defaultTextOption().wrapMode());
  }

  // The layout sets the document's wrap mode around laying out a block; the document must come
  // out of it as it was, with no change of its text reported (the row index would be dropped)
  // and the other blocks' layouts kept (Qt drops every layout on a change of the option).
  void layingOutABlockLeavesTheDocumentAlone() {
    QPlainTextEdit& memo = tf::test::EditIn(*form_, "Memo1");
    memo.setPlainText(QStringLiteral("12 34\n") + Digits(3000) + QStringLiteral("\n56 78"));
    QTextDocument& document = *memo.document();
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    const QTextBlock first = document.firstBlock();
    const QTextBlock digits = first.next();
    digits.layout()->clearLayout();
    layout.blockBoundingRect(first);
    const int firstRows = first.layout()->lineCount();
    QVERIFY(firstRows > 0);
    QSignalSpy changes(&document, &QTextDocument::contentsChange);
    QSignalSpy modifications(&document, &QTextDocument::modificationChanged);
    const bool undoAvailable = document.isUndoAvailable();

    layout.blockBoundingRect(digits);

    QCOMPARE(digits.layout()->textOption().wrapMode(), QTextOption::WrapAnywhere);
    QVERIFY(digits.layout()->lineCount() > 1);
    QCOMPARE(first.layout()->lineCount(), firstRows);
    QCOMPARE(document.defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(modifications.count(), 0);
    QCOMPARE(document.isUndoAvailable(), undoAvailable);
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
};

TF_GUI_TEST_MAIN(TextBoxLayoutTest)
#include "TextBoxLayoutTest.moc"
