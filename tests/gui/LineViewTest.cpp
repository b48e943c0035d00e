// Memo2's line view against the stock text box it stands in for: the same display lines over
// texts, widths and fonts (the view lays out only what it shows, the stock box all of it), the
// same selections for the same keys, the mouse's selections, and copies of plain text only.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

// A key with its modifiers, as a table row names it.
struct Press {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
using Presses = QList<Press>;

// A wheel event (its angle and pixel deltas) or, when `key` is set, a key.
struct Scroll {
  int angle;
  int pixels;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

}  // namespace

Q_DECLARE_METATYPE(Presses)
Q_DECLARE_METATYPE(QList<Scroll>)

class LineViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(tf::test::ShowFreshForm(folder_, form_));
    stock_ = tf::test::StockBoxFor(View());
    stockBox_ = std::make_unique<tf::TControl::Impl>(*stock_);
    stockLines_ =
        std::make_unique<tf::TMemoLines>(std::make_unique<tf::TMemoLines::Impl>(*stockBox_));
  }
  void cleanup() {
    stockLines_.reset();
    stockBox_.reset();
    stock_.reset();
    form_.reset();
  }

  // The view's rows are the stock box's, also right after its width or font changed.
  void displayLinesAreTheStockBoxs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("widthChange");  // pixels added to Memo2's width
    QTest::addColumn<QString>("family");   // a font of its own, or the window's
    const QString pair = QStringLiteral("\U0001F600");
    const struct {
      const char* name;
      QString text;
    } texts[] = {
        {"short lines", QStringLiteral("9\n6\n6\n1\n7\n")},
        {"digit runs", QString(61, u'7') + u'\n' + QString(300, u'1') + u'\n'},
        {"runs with spaces", QStringLiteral("12 345 6789 0 11 2222 33 444444 5 66\n 7  8   9\n")},
        {"Cyrillic", QStringLiteral("Файл F после преобразования до преобразования\n")},
        {"surrogate pairs", QString(4, u'5') + pair.repeated(40) + u'\n'},
        {"a line of 5000 units", QString(5000, u'8') + QStringLiteral("\n4\n")},
        {"pairs past 4096 units", QString(4095, u'1') + pair + pair + QStringLiteral("\n2")},
    };
    for (const auto& text : texts) {
      for (const int change : {-1, 0, 1, 57}) {
        QTest::addRow("%s, width %+d", text.name, change) << text.text << change << QString();
      }
      QTest::addRow("%s, 60000 px wide", text.name) << text.text << 60000 << QString();
      QTest::addRow("%s, DejaVu Serif", text.name) << text.text << 0 << "DejaVu Serif";
    }
  }
  void displayLinesAreTheStockBoxs() {
    QFETCH(QString, text);
    QFETCH(int, widthChange);
    QFETCH(QString, family);
    tf::LineView& view = View();
    view.setPlainText(text);
    stock_->setPlainText(text);
    // Counted once at the old width, so the change must be taken in, not met fresh.
    QCOMPARE(tf::test::FetchAll(form_->Memo2->Lines()), tf::test::FetchAll(*stockLines_));
    for (QWidget* box : {static_cast<QWidget*>(&view), static_cast<QWidget*>(stock_.get())}) {
      box->resize(box->width() + widthChange, box->height());
      if (!family.isEmpty()) {
        QFont font(family);
        font.setPixelSize(17);
        box->setFont(font);
      }
    }
    QCOMPARE(view.viewport()->width(), stock_->viewport()->width());
    QCOMPARE(tf::test::FetchAll(form_->Memo2->Lines()), tf::test::FetchAll(*stockLines_));
  }

  // Moving and selecting by keys gives the stock box's selection: by characters, words, screen
  // rows (of a wrapped line too), row ends, pages and the whole text.
  void keysSelectAsInTheStockBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Presses>("presses");
    const QString lines = QStringLiteral("12 34\n56\n\n78");
    const QString wrapped = QString(60, u'0') + QStringLiteral(" 42 7\n5 6");
    QString many;
    for (int i = 0; i < 40; ++i) {
      many += QString::number(i * 7) + u'\n';
    }
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Shift+Right twice")
        << lines << Presses{{Qt::Key_Right, shift}, {Qt::Key_Right, shift}};
    QTest::newRow("Shift+Right over a break")
        << lines << Presses{{Qt::Key_End, {}}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}};
    QTest::newRow("Shift+End") << lines << Presses{{Qt::Key_End, shift}};
    QTest::newRow("Shift+Down twice")
        << lines << Presses{{Qt::Key_Right, {}}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}};
    QTest::newRow("Shift+Up from the end")
        << lines
        << Presses{{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Up, shift}, {Qt::Key_Up, shift}};
    QTest::newRow("Shift+Home from the end")
        << lines << Presses{{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, shift}};
    QTest::newRow("Shift+Left after Ctrl+End")
        << lines << Presses{{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Left, shift}};
    QTest::newRow("Ctrl+Shift+End")
        << lines << Presses{{Qt::Key_Down, {}}, {Qt::Key_End, ctrlShift}};
    QTest::newRow("Ctrl+Shift+Home")
        << lines << Presses{{Qt::Key_Down, {}}, {Qt::Key_Right, {}}, {Qt::Key_Home, ctrlShift}};
    QTest::newRow("Ctrl+Shift+Right") << lines << Presses{{Qt::Key_Right, ctrlShift}};
    QTest::newRow("Ctrl+A") << lines << Presses{{Qt::Key_A, Qt::ControlModifier}};
    QTest::newRow("Right ends a selection")
        << lines << Presses{{Qt::Key_End, shift}, {Qt::Key_Right, {}}, {Qt::Key_Right, shift}};
    QTest::newRow("Shift+Down over a wrapped line") << wrapped << Presses{{Qt::Key_Down, shift}};
    QTest::newRow("Shift+End of a wrapped row") << wrapped << Presses{{Qt::Key_End, shift}};
    QTest::newRow("Shift+Down to the last row")
        << wrapped << Presses{{Qt::Key_Down, shift}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}};
    QTest::newRow("Shift+PageDown past a short text")
        << lines << Presses{{Qt::Key_PageDown, shift}};
    QTest::newRow("Up on the first row stays")
        << lines << Presses{{Qt::Key_Right, {}}, {Qt::Key_Up, {}}};
    QTest::newRow("PageUp on the first page: the first row")
        << lines << Presses{{Qt::Key_Down, {}}, {Qt::Key_Right, {}}, {Qt::Key_PageUp, {}}};
    QTest::newRow("Down on the last row keeps the selection")
        << lines
        << Presses{
               {Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, shift}, {Qt::Key_Down, {}}};
    QTest::newRow("PageDown on the last row keeps the selection")
        << lines
        << Presses{
               {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Left, shift}, {Qt::Key_PageDown, {}}};
    QTest::newRow("PageDown twice")
        << many << Presses{{Qt::Key_PageDown, {}}, {Qt::Key_PageDown, {}}};
    QTest::newRow("Shift+PageDown and PageUp") << many
                                               << Presses{{Qt::Key_PageDown, {}},
                                                          {Qt::Key_PageDown, shift},
                                                          {Qt::Key_PageUp, shift},
                                                          {Qt::Key_PageUp, shift},
                                                          {Qt::Key_PageUp, shift}};
  }
  void keysSelectAsInTheStockBox() {
    QFETCH(QString, text);
    QFETCH(Presses, presses);
    tf::LineView& view = View();
    view.setPlainText(text);
    stock_->setPlainText(text);
    for (QWidget* box : {static_cast<QWidget*>(&view), static_cast<QWidget*>(stock_.get())}) {
      box->setFocus();
      for (const Press& press : presses) {
        QTest::keyClick(box, press.key, press.modifiers);
      }
    }
    const QString stockSelection =
        stock_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    QCOMPARE(view.SelectedText(), stockSelection);
    QCOMPARE(view.OffsetOf(view.Caret()), stock_->textCursor().position());
  }

  // The mouse: a click places the caret, a drag or a Shift+click selects, a double click selects
  // a word and a triple click the line with its break.
  void mouseSelects_data() {
    QTest::addColumn<int>("from");  // offsets in "12 345 6\n78"
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("selected");
    QTest::newRow("click") << 4 << 4 << "click"
                           << "";
    QTest::newRow("drag") << 1 << 4 << "drag"
                          << "2 3";
    QTest::newRow("drag back across lines") << 10 << 1 << "drag"
                                            << "2 345 6\n7";
    QTest::newRow("Shift+click") << 1 << 5 << "shift-click"
                                 << "2 34";
    QTest::newRow("double click") << 4 << 4 << "double"
                                  << "345";
    QTest::newRow("triple click") << 4 << 4 << "triple"
                                  << "12 345 6\n";
  }
  void mouseSelects() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, gesture);
    QFETCH(QString, selected);
    tf::LineView& view = View();
    view.setPlainText(QStringLiteral("12 345 6\n78"));
    QWidget& surface = *view.viewport();
    // The left edge of a character: where a click puts the caret before it.
    const auto at = [&view](int offset) {
      const QRect rect = view.CharacterRect(view.PlaceAt(offset));
      return QPoint(rect.left() + 1, rect.center().y());
    };
    if (gesture == QLatin1String("drag")) {
      QTest::mousePress(&surface, Qt::LeftButton, {}, at(from));
      QMouseEvent move(QEvent::MouseMove, at(to), surface.mapToGlobal(at(to)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&surface, &move);
      QTest::mouseRelease(&surface, Qt::LeftButton, {}, at(to));
    } else if (gesture == QLatin1String("shift-click")) {
      QTest::mouseClick(&surface, Qt::LeftButton, {}, at(from));
      QTest::mouseClick(&surface, Qt::LeftButton, Qt::ShiftModifier, at(to));
    } else {
      QTest::mouseClick(&surface, Qt::LeftButton, {}, at(from));
      if (gesture != QLatin1String("click")) {
        QTest::mouseDClick(&surface, Qt::LeftButton, {}, at(from));
      }
      if (gesture == QLatin1String("triple")) {
        QTest::mouseClick(&surface, Qt::LeftButton, {}, at(from));
      }
    }
    QCOMPARE(view.SelectedText(), selected);
    QVERIFY(view.hasFocus());  // a click focuses the box
    if (gesture == QLatin1String("click")) {
      QCOMPARE(view.OffsetOf(view.Caret()), from);
    }
  }

  // Every way out of the box carries the text alone, lines joined by "\n": the keys of the
  // stock box (PasteTest) and the context menu's Copy, which like its Select All is the stock
  // read-only box's entry in Qt's own words.
  void contextMenuCopiesPlainText() {
    tf::LineView& view = View();
    view.setPlainText(QStringLiteral("9\n<b>6</b>\n"));
    const std::unique_ptr<QMenu> menu(view.CreateContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.first()->text().section(u'\t', 0, 0),
             QCoreApplication::translate("QWidgetTextControl", "&Copy"));
    QVERIFY(!actions.first()->isEnabled());  // nothing selected
    QCOMPARE(actions.last()->text().section(u'\t', 0, 0),
             QCoreApplication::translate("QWidgetTextControl", "Select All"));
    actions.last()->trigger();
    const std::unique_ptr<QMenu> again(view.CreateContextMenu(nullptr));
    QApplication::clipboard()->clear();
    again->actions().first()->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    QCOMPARE(copied->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(copied->text(), QStringLiteral("9\n<b>6</b>\n"));
  }

  // The view scrolls by the wheel (a wheel it cannot follow goes on to the form), follows the
  // caret, and moves with a scroll bar when one is asked for.
  void scrollsByWheelCaretAndScrollBar() {
    tf::LineView& view = View();
    QString text;
    for (int i = 0; i < 200; ++i) {
      text += QString::number(i) + u'\n';
    }
    view.setPlainText(text);
    const auto topLine = [&view] { return view.PlaceAtPoint(QPoint(5, 2)).line; };
    const auto wheel = [&view](int notches) {
      const QPointF at(10, 10);
      QWheelEvent event(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view.viewport(), &event);
      return event.isAccepted();
    };
    QVERIFY(!wheel(1));
    QCOMPARE(topLine(), 0);
    QVERIFY(wheel(-1));
    QCOMPARE(topLine(), QApplication::wheelScrollLines());
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(topLine() > 150);
    QVERIFY(view.viewport()->rect().contains(view.CharacterRect(view.Caret()).topLeft()));
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.verticalScrollBar()->setValue(50);
    QCOMPARE(topLine(), 50);
    // A shown scroll bar ends where the stock box's does: its thumb at the end shows the last
    // page, not an empty box below the last line.
    stock_->setPlainText(text);
    stock_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QApplication::processEvents();
    QCOMPARE(view.verticalScrollBar()->maximum(), stock_->verticalScrollBar()->maximum());
    QCOMPARE(view.verticalScrollBar()->pageStep(), stock_->verticalScrollBar()->pageStep());
  }

  // Wheels and the keys that only scroll move the view as the stock box's: small angles add up,
  // pixel deltas alone move nothing, Ctrl does nothing and Shift pages; an event that moves
  // nothing goes on to the form.
  void scrollsAsTheStockBox_data() {
    QTest::addColumn<QList<Scroll>>("scrolls");
    const auto wheels = [](int angle, int times, Qt::KeyboardModifiers modifiers = {}) {
      return QList<Scroll>(times, Scroll{angle, 0, Qt::Key_unknown, modifiers});
    };
    QTest::newRow("a notch") << wheels(-120, 1);
    QTest::newRow("15 eight times") << wheels(-15, 8);
    QTest::newRow("30 five times") << wheels(-30, 5);
    QTest::newRow("40 three times, then back") << wheels(-40, 3) + wheels(40, 2);
    QTest::newRow("up at the top") << wheels(15, 3);
    QTest::newRow("pixel deltas only")
        << QList<Scroll>(4, Scroll{0, -30, Qt::Key_unknown, Qt::NoModifier});
    QTest::newRow("Ctrl") << wheels(-120, 2, Qt::ControlModifier);
    QTest::newRow("Shift") << wheels(-120, 1, Qt::ShiftModifier);
    QTest::newRow("Shift, small") << wheels(-40, 2, Qt::ShiftModifier);
    QTest::newRow("many notches") << wheels(-1200, 1);
    const auto keys = [](Qt::Key key, Qt::KeyboardModifiers modifiers, int times) {
      return QList<Scroll>(times, Scroll{0, 0, key, modifiers});
    };
    QTest::newRow("Space") << keys(Qt::Key_Space, {}, 2);
    QTest::newRow("Shift+Space") << keys(Qt::Key_Space, {}, 3) +
                                        keys(Qt::Key_Space, Qt::ShiftModifier, 1);
    QTest::newRow("Ctrl+Down") << keys(Qt::Key_Down, Qt::ControlModifier, 2);
    QTest::newRow("Alt+Down, Alt+Up")
        << keys(Qt::Key_Down, Qt::AltModifier, 3) + keys(Qt::Key_Up, Qt::AltModifier, 1);
    QTest::newRow("page down") << keys(Qt::Key_PageDown, {}, 3);
    QTest::newRow("to the end") << keys(Qt::Key_End, Qt::ControlModifier, 1) + wheels(-120, 1) +
                                       keys(Qt::Key_Space, {}, 1);
  }
  void scrollsAsTheStockBox() {
    QFETCH(QList<Scroll>, scrolls);
    tf::LineView& view = View();
    QString text;
    for (int i = 0; i < 60; ++i)
      text += QString::number(i) + u'\n';
    view.setPlainText(text);
    stock_->setPlainText(text);
    const auto topLine = [this, &view](QWidget* box) {
      return box == &view ? view.PlaceAtPoint(QPoint(5, 2)).line
                          : stock_->cursorForPosition(QPoint(5, 2)).blockNumber();
    };
    for (QWidget* box : {static_cast<QWidget*>(&view), static_cast<QWidget*>(stock_.get())}) {
      box->setFocus();
      QString taken;
      for (const Scroll& scroll : scrolls) {
        if (scroll.key != Qt::Key_unknown) {
          QTest::keyClick(box, scroll.key, scroll.modifiers);
          continue;
        }
        QWidget& surface = box == &view ? *view.viewport() : *stock_->viewport();
        const QPointF at(10, 10);
        QWheelEvent event(at, surface.mapToGlobal(at), QPoint(0, scroll.pixels),
                          QPoint(0, scroll.angle), Qt::NoButton, scroll.modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&surface, &event);
        taken += event.isAccepted() ? u'+' : u'-';
      }
      box->setProperty("taken", taken);
    }
    QCOMPARE(topLine(&view), topLine(stock_.get()));
    QCOMPARE(view.property("taken"), stock_->property("taken"));
    QCOMPARE(view.OffsetOf(view.Caret()), stock_->textCursor().position());
  }

  // The Menu key's menu opens where the window asks the focused box for its caret: at the
  // caret, as in the stock box, not at the box's centre.
  void theCaretIsWhereTheStockBoxsIs() {
    tf::LineView& view = View();
    view.setPlainText(QStringLiteral("12\n345\n"));
    stock_->setPlainText(QStringLiteral("12\n345\n"));
    for (QWidget* box : {static_cast<QWidget*>(&view), static_cast<QWidget*>(stock_.get())}) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Down);
      QTest::keyClick(box, Qt::Key_End);
    }
    // The stock box's rectangle reaches a pixel further up and to the left.
    const QPoint caret = view.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    const QPoint stockCaret = stock_->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QVERIFY2((caret - stockCaret).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(caret.x()).arg(caret.y())));
  }

  // A key the view does not use goes on to the form, as from the stock read-only box.
  void unusedKeysAreNotTaken_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("a digit") << int(Qt::Key_5);
  }
  void unusedKeysAreNotTaken() {
    QFETCH(int, key);
    tf::LineView& view = View();
    view.setPlainText(QStringLiteral("1\n"));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key & 0x7F)));
    press.setAccepted(true);
    QApplication::sendEvent(&view, &press);
    QVERIFY(!press.isAccepted());
    QCOMPARE(view.toPlainText(), QStringLiteral("1\n"));
  }

  // A screen reader reads the view as a read-only text box: its text, caret and selection, and
  // the pieces around an offset as the stock box finds them (a row as the box shows it, without
  // its break), at the end of the text too, and the next and previous pieces.
  void screenReadersReadTheText_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("where");  // at, before or after
    QTest::addColumn<int>("offset");     // in "12 345\n78. 9\n"
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    constexpr int kEnd = 13;
    QTest::newRow("character at") << int(QAccessible::CharBoundary) << "at" << 1 << "2" << 1;
    QTest::newRow("a break is a character") << int(QAccessible::CharBoundary) << "at" << 6 << "\n"
                                            << 6;
    QTest::newRow("character after") << int(QAccessible::CharBoundary) << "after" << 0 << "2" << 1;
    QTest::newRow("no character at the end")
        << int(QAccessible::CharBoundary) << "at" << kEnd << "" << kEnd;
    QTest::newRow("word at") << int(QAccessible::WordBoundary) << "at" << 4 << "345" << 3;
    QTest::newRow("word at a space: the one before")
        << int(QAccessible::WordBoundary) << "at" << 2 << "12" << 0;
    QTest::newRow("word at a break: the one before")
        << int(QAccessible::WordBoundary) << "at" << 6 << "345" << 3;
    QTest::newRow("word before") << int(QAccessible::WordBoundary) << "before" << 4 << "12" << 0;
    QTest::newRow("word after: past the space")
        << int(QAccessible::WordBoundary) << "after" << 0 << "345" << 3;
    QTest::newRow("line at") << int(QAccessible::LineBoundary) << "at" << 4 << "12 345" << 0;
    QTest::newRow("line before") << int(QAccessible::LineBoundary) << "before" << 8 << "12 345"
                                 << 0;
    QTest::newRow("line after") << int(QAccessible::LineBoundary) << "after" << 1 << "78. 9" << 7;
    QTest::newRow("sentence at") << int(QAccessible::SentenceBoundary) << "at" << 8 << "78. " << 7;
    QTest::newRow("sentence after")
        << int(QAccessible::SentenceBoundary) << "after" << 7 << "9" << 11;
    QTest::newRow("sentence at the end")
        << int(QAccessible::SentenceBoundary) << "at" << kEnd << "" << kEnd;
    QTest::newRow("sentence before the end")
        << int(QAccessible::SentenceBoundary) << "before" << kEnd << "9" << 11;
    QTest::newRow("paragraph at") << int(QAccessible::ParagraphBoundary) << "at" << 2 << "12 345"
                                  << 0;
    QTest::newRow("paragraph after")
        << int(QAccessible::ParagraphBoundary) << "after" << 2 << "78. 9" << 7;
    QTest::newRow("paragraph at the end")
        << int(QAccessible::ParagraphBoundary) << "at" << kEnd << "" << kEnd;
    QTest::newRow("paragraph after the last")
        << int(QAccessible::ParagraphBoundary) << "after" << kEnd << "" << kEnd;
    QTest::newRow("everything") << int(QAccessible::NoBoundary) << "at" << kEnd << "12 345\n78. 9\n"
                                << 0;
    QTest::newRow("nothing past the end")
        << int(QAccessible::WordBoundary) << "at" << kEnd + 1 << "" << -1;
  }
  void screenReadersReadTheText() {
    QFETCH(int, type);
    QFETCH(QString, where);
    QFETCH(int, offset);
    QFETCH(QString, piece);
    QFETCH(int, start);
    tf::LineView& view = View();
    view.setPlainText(QStringLiteral("12 345\n78. 9\n"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    // Edits are refused, as a read-only box refuses them.
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable != nullptr);
    editable->deleteText(0, 2);
    editable->insertText(0, QStringLiteral("5"));
    editable->replaceText(0, 2, QStringLiteral("6"));
    QCOMPARE(text->characterCount(), 13);
    QCOMPARE(text->text(0, 13), QStringLiteral("12 345\n78. 9\n"));
    view.SetSelection(tf::TextPlace{0, 3}, tf::TextPlace{1, 1});
    QCOMPARE(text->cursorPosition(), 8);
    int from = -1;
    int to = -1;
    text->selection(0, &from, &to);
    QCOMPARE(std::pair(from, to), std::pair(3, 8));
    const auto boundary = static_cast<QAccessible::TextBoundaryType>(type);
    int pieceStart = -1;
    int pieceEnd = -1;
    const QString got = where == QLatin1String("at")
                            ? text->textAtOffset(offset, boundary, &pieceStart, &pieceEnd)
                        : where == QLatin1String("before")
                            ? text->textBeforeOffset(offset, boundary, &pieceStart, &pieceEnd)
                            : text->textAfterOffset(offset, boundary, &pieceStart, &pieceEnd);
    QCOMPARE(got, piece);
    QCOMPARE(pieceStart, start);
    QCOMPARE(pieceEnd, start < 0 ? -1 : start + piece.size());
  }

  // After a run the caret is at the end of the listing, as in the stock box; a caret or anchor
  // elsewhere stays where it is when lines are appended.
  void aRunLeavesTheCaretAtTheEnd() {
    tf::test::EditIn(*form_, "Memo1").setPlainText(QStringLiteral("9\n2\n4\n1\n7"));
    QPushButton& button = tf::test::ButtonIn(*form_);
    QTest::mouseClick(form_->Native().window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button.mapTo(&form_->Native().window, button.rect().center()));
    tf::LineView& view = View();
    QCOMPARE(view.toPlainText(), QStringLiteral("9\n6\n6\n1\n7\n"));
    QCOMPARE(view.Caret(), (tf::TextPlace{5, 0}));
    QCOMPARE(view.Anchor(), view.Caret());
    view.SetSelection(tf::TextPlace{1, 0}, tf::TextPlace{5, 0});
    view.AppendLines("4\n");
    QCOMPARE(view.Anchor(), (tf::TextPlace{1, 0}));
    QCOMPARE(view.Caret(), (tf::TextPlace{6, 0}));
  }

  // A wrapped line is read a screen row at a time, the rows the box's display lines are.
  void screenReadersReadAWrappedLineByRows() {
    tf::LineView& view = View();
    view.setPlainText(QString(60, u'0') + QStringLiteral("\n5"));
    const QStringList rows = tf::test::FetchAll(form_->Memo2->Lines());
    QVERIFY(rows.size() > 2);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), rows[0]);
    QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end), rows[1]);
  }

 private:
  tf::LineView& View() { return tf::test::ViewIn(*form_, "Memo2"); }

  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<QPlainTextEdit> stock_;
  std::unique_ptr<tf::TControl::Impl> stockBox_;
  std::unique_ptr<tf::TMemoLines> stockLines_;
};

TF_GUI_TEST_MAIN(LineViewTest)
#include "LineViewTest.moc"
