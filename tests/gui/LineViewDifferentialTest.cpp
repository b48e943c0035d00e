// Memo2's line view and a stock read-only QPlainTextEdit of its size, font and palette, side by
// side in one form: the same key sequences, mouse gestures with their timing, wheel turns and
// screen-reader queries go to both, and their caret, selection, scroll position, painted rows
// and answers are compared row by row. A difference that remains is named in kKnown with its
// reason; a named row that comes out equal fails as XPASS until its name is taken out.
// TF_DIFF_ALL=1 lists every difference (DIFF lines) instead of checking, and TF_DIFF_IMAGES=DIR
// keeps the two renderings of each row painted otherwise, for whoever changes the view.
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/window/Application.h"
#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"
#include "tests/gui/ShownForm.h"
#include "ui/Unit1.h"

namespace {

// ---- texts ------------------------------------------------------------------------------------

// A text as the program fills the box: lines appended one by one, each ended by a break.
struct Sample {
  const char* name;
  QStringList lines;
};

const QList<Sample>& Samples() {
  static const QList<Sample> samples = [] {
    QStringList numbers;
    for (int i = 0; i < 40; ++i) {
      numbers << QString::number((i * 7919) % 100003 - 50000);
    }
    return QList<Sample>{
        {"numbers", numbers},
        {"empty lines", {"1", "", "", "22", "", "333"}},
        {"spaces", {"12 345  6789", "   ", " 7 ", "8  "}},
        {"Cyrillic", {"Файл F после преобразования", "до преобразования"}},
        {"Hebrew", {"שלום עולם 123 מספרים", "ab שלום cd"}},
        {"Arabic", {"مرحبا بالعالم ١٢٣", "12 عدد"}},
        {"CJK", {"数字文件转换后的内容", "日本語のテキストです"}},
        {"emoji", {"😀😃 👍🏽 1 😀😀", "🇺🇦🇩🇪 7"}},
        {"fallback fonts", {"1 Ж ש ع 数 😀 ∑ ก", "9"}},
        {"long unbroken line", {QString(1200, u'7'), "5"}},
        {"wrapped words", {"12 345 6789 0 11 2222 33 444444 5 66 777 8888 9 -2147483648", "1"}},
        {"mixed directions", {"12 שלום 34 abc عدد 56 נ", "x"}},
    };
  }();
  return samples;
}

// Rows in fallback fonts among rows of digits, more than a page of them: for the keys alone,
// which page by the view's height.
const Sample& TallRows() {
  static const Sample sample = [] {
    QStringList lines;
    for (int i = 0; i < 30; ++i) {
      lines << (i % 3 == 0 ? QStringLiteral("😀 %1 مرحبا").arg(i) : QString::number(i));
    }
    return Sample{"tall rows", lines};
  }();
  return sample;
}

const Sample& SampleNamed(const QString& name) {
  for (const Sample& sample : Samples()) {
    if (name == QLatin1String(sample.name)) {
      return sample;
    }
  }
  if (name == QLatin1String(TallRows().name)) {
    return TallRows();
  }
  qFatal("no sample %s", qPrintable(name));
}

// ---- differences that remain ------------------------------------------------------------------

// What a row compares.
enum class Check { State, Taken, Painted, Answers, Query, Menu, Held, Events };

// A difference that remains: its name (as the issue and the docs call it) and why the two
// differ. One that names the stock box ("stock") is where the stock box is plainly wrong and
// the view answers as a user expects.
struct Difference {
  const char* name;
  const char* reason;
};

// Still to be found in the view:
constexpr Difference kTheCaretsDirectionMark{
    "the caret's direction mark in a line of both directions",
    "after a Shift+click into a right-to-left line that holds left-to-right runs, a few pixels "
    "around the caret's mark of direction differ; not yet found why: both lay the line out with "
    "the same text option and cursor move style, and the rows, caret and selection are the same"};
// Where the stock box is plainly wrong, and the view answers as a user expects:
constexpr Difference kEmptyingEventsStock{
    "the events of emptying, stock",
    "emptied while it is empty, the stock box tells of an insertion and a removal at 0 and of its "
    "caret at 0 before the listing's insertion; nothing changed, and the view tells of the "
    "insertion alone"};
constexpr Difference kSelectAllWithoutACaretEventStock{
    "Select All without a caret event, stock",
    "the stock box tells of the new selection only, though its caret moved to the end; the view "
    "tells of both"};
constexpr Difference kBeforeTheStartStock{
    "before the start, stock",
    "the stock box moves its cursor to offset -1, which it ignores, and answers the first piece "
    "again; nothing is before the start, as the view answers"};
constexpr Difference kAPieceAgainStock{
    "a piece again, stock",
    "the stock box looks for the next piece at the end of the piece at the offset, and for the "
    "previous one just before its start, and so finds the same word, row, sentence or paragraph "
    "(or the whole text) again when it ends at a space or a line break; the view answers the next "
    "or previous other piece"};

// The rows a difference shows in: the check, the samples (comma-separated; empty: all) and what
// the row does (empty: anything), as the row's data tag reads "sample: what".
struct Known {
  Check check;
  const char* samples;
  const char* what;
  const Difference* difference;
};

constexpr Known kKnown[] = {
    {Check::Painted, "mixed directions", "Shift+click", &kTheCaretsDirectionMark},
    {Check::Answers, "", "character before, the start", &kBeforeTheStartStock},
    {Check::Answers, "", "line before, the start", &kBeforeTheStartStock},
    {Check::Answers, "", "no boundary before, the start", &kBeforeTheStartStock},
    {Check::Answers, "", "paragraph before, the start", &kBeforeTheStartStock},
    {Check::Answers, "", "sentence before, the start", &kBeforeTheStartStock},
    {Check::Answers, "", "word before, the start", &kBeforeTheStartStock},
    {Check::Answers, "", "line after, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "line after, line breaks", &kAPieceAgainStock},
    {Check::Answers, "numbers,empty lines,spaces,Cyrillic,Hebrew,Arabic,CJK,emoji,fallback fonts",
     "line after, the start", &kAPieceAgainStock},
    {Check::Answers,
     "numbers,spaces,Cyrillic,Hebrew,Arabic,CJK,emoji,fallback fonts,long unbroken line",
     "line before, inside lines", &kAPieceAgainStock},
    {Check::Answers, "numbers,empty lines,spaces,Arabic,CJK,emoji,fallback fonts",
     "line before, line breaks", &kAPieceAgainStock},
    {Check::Answers, "", "no boundary after, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "no boundary after, line breaks", &kAPieceAgainStock},
    {Check::Answers, "", "no boundary after, the end", &kAPieceAgainStock},
    {Check::Answers, "", "no boundary after, the start", &kAPieceAgainStock},
    {Check::Answers, "", "no boundary before, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "no boundary before, line breaks", &kAPieceAgainStock},
    {Check::Answers, "", "no boundary before, the end", &kAPieceAgainStock},
    {Check::Answers, "", "paragraph after, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "paragraph after, line breaks", &kAPieceAgainStock},
    {Check::Answers, "", "paragraph after, the start", &kAPieceAgainStock},
    {Check::Answers,
     "numbers,spaces,Cyrillic,Hebrew,Arabic,CJK,emoji,fallback fonts,long unbroken line",
     "paragraph before, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "paragraph before, line breaks", &kAPieceAgainStock},
    {Check::Answers, "", "sentence after, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "sentence after, line breaks", &kAPieceAgainStock},
    {Check::Answers, "", "sentence after, the start", &kAPieceAgainStock},
    {Check::Answers,
     "numbers,spaces,Cyrillic,Hebrew,Arabic,CJK,emoji,fallback fonts,long unbroken line",
     "sentence before, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "sentence before, line breaks", &kAPieceAgainStock},
    {Check::Answers, "", "word after, inside lines", &kAPieceAgainStock},
    {Check::Answers, "", "word after, line breaks", &kAPieceAgainStock},
    {Check::Answers,
     "empty lines,spaces,Cyrillic,Hebrew,Arabic,CJK,emoji,fallback fonts,long unbroken line",
     "word after, the start", &kAPieceAgainStock},
    {Check::Answers, "spaces,Cyrillic,Hebrew,Arabic,CJK,emoji,fallback fonts,long unbroken line",
     "word before, inside lines", &kAPieceAgainStock},
    {Check::Answers, "empty lines,CJK,long unbroken line", "word before, line breaks",
     &kAPieceAgainStock},
    {Check::Events, "", "events of a run", &kEmptyingEventsStock},
    {Check::Events, "", "events of Ctrl+A", &kSelectAllWithoutACaretEventStock},
    {Check::Answers, "wrapped words,mixed directions", "word before, inside lines",
     &kAPieceAgainStock},
    {Check::Answers, "wrapped words,mixed directions", "word after, the start", &kAPieceAgainStock},
    {Check::Answers, "wrapped words,mixed directions", "sentence before, inside lines",
     &kAPieceAgainStock},
    {Check::Answers, "wrapped words,mixed directions", "paragraph before, inside lines",
     &kAPieceAgainStock},
    {Check::Answers, "wrapped words,mixed directions", "line before, inside lines",
     &kAPieceAgainStock},
    {Check::Answers, "wrapped words,mixed directions", "line after, the start", &kAPieceAgainStock},
};

// Kept for the test function's life: QtTest holds the pointer of an expected failure's comment.
QByteArray knownComment;

// Marks the next check as an expected failure when a known difference names this row.
bool ExpectKnown(Check check) {
  const QString row = QString::fromUtf8(QTest::currentDataTag());
  const QString sample = row.section(QStringLiteral(": "), 0, 0);
  const QString what = row.section(QStringLiteral(": "), 1);
  for (const Known& known : kKnown) {
    const QStringList samples = QString::fromUtf8(known.samples).split(u',', Qt::SkipEmptyParts);
    if (known.check == check && (samples.isEmpty() || samples.contains(sample)) &&
        (*known.what == 0 || what == QLatin1String(known.what))) {
      knownComment = QByteArray("known difference: ") + known.difference->name + ": " +
                     known.difference->reason;
      return true;
    }
  }
  return false;
}

// A compared value on one line, for the listing of every difference (TF_DIFF_ALL set).
QString Shown(const QString& value) {
  return QString(value).replace(u'\n', u'~');
}
QString Shown(int value) {
  return QString::number(value);
}

// Compares what the view gave with what the stock box gave, as an expected failure where a
// known difference names the row.
#define TF_COMPARE_BOXES(check, view, stock)                                        \
  do {                                                                              \
    if (qEnvironmentVariableIsSet("TF_DIFF_ALL")) {                                 \
      if ((view) != (stock))                                                        \
        qInfo("DIFF|%s|%d|%s|%s", QTest::currentDataTag(), static_cast<int>(check), \
              qPrintable(Shown(view)), qPrintable(Shown(stock)));                   \
      break;                                                                        \
    }                                                                               \
    if (ExpectKnown(check))                                                         \
      QEXPECT_FAIL("", knownComment.constData(), Continue);                         \
    QCOMPARE(view, stock);                                                          \
  } while (false)

// ---- time bounds ------------------------------------------------------------------------------

// Ends the process with a failure when the work it guards has not finished within its bound,
// so that a query that loops fails the test instead of hanging it.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds bound, QByteArray what)
      : what_(std::move(what)), thread_([this, bound] { Watch(bound); }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    finished_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds bound) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!finished_.wait_for(lock, bound, [this] { return done_; })) {
      std::fprintf(stderr, "FAIL! %s: no answer within %lld s\n", what_.constData(),
                   static_cast<long long>(bound.count()));
      std::fflush(stderr);
      std::_Exit(1);
    }
  }

  QByteArray what_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread thread_;
};

constexpr std::chrono::seconds kStepBound{30};

// ---- the two boxes ----------------------------------------------------------------------------

// A key with its modifiers, as a table row names it.
struct Press {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
using Presses = QList<Press>;

// Caret, anchor and the row at the top, as text offsets (a line break one unit).
struct BoxState {
  int caret = -1;
  int anchor = -1;
  int top = -1;
  int topY = -1;  // where that row is drawn, from the top of the text area
  QString Describe() const {
    return QStringLiteral("caret %1, anchor %2, top row at %3").arg(caret).arg(anchor).arg(top);
  }
};

QString Encode(const QString& text) {
  return QString::fromLatin1(text.toUtf8().toPercentEncoding(" "));
}

QString Decode(const QByteArray& encoded) {
  return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

// The form with Memo2 and, over it, the stock read-only box the form would make in its place.
class SideBySide {
 public:
  bool Make() {
    if (!tf::test::ShowFreshForm(folder_, form_)) {
      return false;
    }
    tf::LineView& view = View();
    stock_ = tf::test::StockBoxFor(view);
    stock_->setFont(view.font());
    stock_->setPalette(view.palette());
    stockBox_ = std::make_unique<tf::TControl::Impl>(*stock_);
    stockLines_ =
        std::make_unique<tf::TMemoLines>(std::make_unique<tf::TMemoLines::Impl>(*stockBox_));
    return view.viewport()->size() == stock_->viewport()->size();
  }

  tf::LineView& View() { return tf::test::ViewIn(*form_, "Memo2"); }
  QPlainTextEdit& Stock() { return *stock_; }
  QList<QWidget*> Boxes() { return {&View(), stock_.get()}; }

  // Runs `drive(i, box)` on the view (0), then on the stock box (1), each within the step bound.
  template <typename Drive>
  void ForEach(Drive drive) {
    const QList<QWidget*> boxes = Boxes();
    for (int i = 0; i < 2; ++i) {
      const Watchdog watchdog(kStepBound, QTest::currentDataTag());
      drive(i, boxes[i]);
    }
  }

  // Both boxes filled as a run fills Memo2: emptied, then the lines appended in one update.
  void Fill(const Sample& sample) {
    for (tf::TMemoLines* lines : {&form_->Memo2->Lines(), stockLines_.get()}) {
      lines->BeginUpdate();
      lines->Clear();
      for (const QString& line : sample.lines) {
        lines->Append(line.toStdString());
      }
      lines->EndUpdate();
    }
  }

  // Where the caret and the anchor are and which row is at the top, each box asked in its own
  // terms: the row at the height of the middle of the first row.
  QPoint Probe() {
    const int margin = static_cast<int>(stock_->document()->documentMargin());
    return {margin + 1, margin + RowHeight() / 2};
  }
  BoxState StateOf(QWidget* box) {
    if (box == stock_.get()) {
      QTextCursor top = stock_->cursorForPosition(Probe());
      top.movePosition(QTextCursor::StartOfLine);
      const QTextCursor cursor = stock_->textCursor();
      return {cursor.position(), cursor.anchor(), top.position(), stock_->cursorRect(top).top()};
    }
    tf::LineView& view = View();
    const tf::TextPlace probed = view.PlaceAtPoint(Probe());
    const qsizetype top = view.OffsetOf(tf::TextPlace{probed.line, view.RowAround(probed).first});
    return {static_cast<int>(view.OffsetOf(view.Caret())),
            static_cast<int>(view.OffsetOf(view.Anchor())), static_cast<int>(top),
            view.CharacterRect(view.PlaceAt(top)).top()};
  }
  static QImage Painted(QWidget* box) {
    auto* area = static_cast<QAbstractScrollArea*>(box);
    return area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // A point in row `row` of the stock box's layout (counted from the top of the box) at
  // `fraction` of the text's width.
  int RowHeight() { return stock_->cursorRect(QTextCursor(stock_->document())).height(); }
  QPoint RowPoint(int row, double fraction) {
    const int margin = static_cast<int>(stock_->document()->documentMargin());
    const int width = stock_->viewport()->width() - 2 * margin;
    const int height = RowHeight();
    return {margin + static_cast<int>(fraction * width), margin + row * height + height / 2};
  }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<QPlainTextEdit> stock_;
  std::unique_ptr<tf::TControl::Impl> stockBox_;
  std::unique_ptr<tf::TMemoLines> stockLines_;
};

// Notes an event of `type` that a box left to its parent, and keeps it from the form there, so
// that the form does not scroll under the next box's turn.
class LeftToParent : public QObject {
 public:
  LeftToParent(QWidget& box, QEvent::Type type) : parent_(*box.parentWidget()), type_(type) {
    parent_.installEventFilter(this);
  }
  ~LeftToParent() override { parent_.removeEventFilter(this); }
  LeftToParent(const LeftToParent&) = delete;
  LeftToParent& operator=(const LeftToParent&) = delete;
  bool Reached() const { return reached_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &parent_ && event->type() == type_) {
      reached_ = true;
      event->accept();
      return true;
    }
    return false;
  }

 private:
  QWidget& parent_;
  QEvent::Type type_;
  bool reached_ = false;
};

// Sends a key press and release as the window would, and tells whether the box took the press
// (false: it went on to the form).
bool Type(QWidget* box, const Press& press) {
  const char ascii = QTest::keyToAscii(press.key);
  QString text;
  if (ascii != 0 && (press.modifiers & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
    text = QString(QChar::fromLatin1(ascii));
    if (press.modifiers & Qt::ShiftModifier) {
      text = text.toUpper();
    }
  }
  QKeyEvent override(QEvent::ShortcutOverride, press.key, press.modifiers, text);
  QApplication::sendEvent(box, &override);
  QKeyEvent down(QEvent::KeyPress, press.key, press.modifiers, text);
  const LeftToParent left(*box, QEvent::KeyPress);
  QApplication::sendEvent(box, &down);
  QKeyEvent up(QEvent::KeyRelease, press.key, press.modifiers, text);
  QApplication::sendEvent(box, &up);
  return !left.Reached();
}

// A turn of the wheel over a box's text area: a wheel's notches (angle, in eighths of a degree)
// or a touchpad's pixels, or both.
struct Turn {
  int angle;
  int pixels;
  Qt::KeyboardModifiers modifiers;
};
using Turns = QList<Turn>;

// Sends the turn to the text area as the window would, and tells whether the box took it.
bool Roll(QWidget* box, const Turn& turn) {
  QWidget* area = static_cast<QAbstractScrollArea*>(box)->viewport();
  const QPointF at(10, 10);
  QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(0, turn.pixels), QPoint(0, turn.angle),
                    Qt::NoButton, turn.modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
  return wheel.isAccepted();
}

// A step of a mouse gesture, at a row of the stock box's layout (counted from the top of the
// text area, so beyond its last shown row is below the box) and a fraction of the text's width.
struct Step {
  enum Kind { Press, Move, Release, Click, DoubleClick, Hold } kind;
  int row = 0;
  double x = 0;
  Qt::KeyboardModifiers modifiers;
  // Hold: the button stays down without a move until the box has scrolled `rows` timer steps, or
  // `milliseconds` have passed. By steps, not by time alone: each box's step costs its own time,
  // so in the same time one may take a step more than the other.
  int milliseconds = 0;
  int rows = 0;
};
using Gesture = QList<Step>;

QString NameOf(const Press& press) {
  return QKeySequence(press.modifiers | press.key).toString(QKeySequence::PortableText);
}

// The focus on the box and its caret at the start of the text, where every row's keys start.
void ToTheStart(QWidget* box) {
  box->setFocus();
  Type(box, {Qt::Key_Home, Qt::ControlModifier});
}

// The presses typed from the start of the text; what each did ("Right taken; ", "Return left; ":
// taken by the box or left to the form).
QString TypeFromTheStart(QWidget* box, const Presses& presses) {
  ToTheStart(box);
  QString taken;
  for (const Press& press : presses) {
    taken += NameOf(press) + (Type(box, press) ? " taken; " : " left; ");
  }
  return taken;
}

// Two renderings that differ, kept as "<row> view.png" and "<row> stock.png" in the folder
// TF_DIFF_IMAGES names, if it names one, for a person to look at.
void KeepForLooking(const QImage& view, const QImage& stock) {
  const QString folder = qEnvironmentVariable("TF_DIFF_IMAGES");
  if (folder.isEmpty()) {
    return;
  }
  const QString row = QString::fromUtf8(QTest::currentDataTag()).replace(u'/', u'_');
  view.save(folder + u'/' + row + QStringLiteral(" view.png"));
  stock.save(folder + u'/' + row + QStringLiteral(" stock.png"));
}

// How two renderings of the text area differ, the view's taken `shift` pixels lower (so that
// rows drawn at other heights are compared as rows): nothing, or how many pixels and the first.
// No tolerance: both lay out with the same QTextLayout, font and raster engine, so a row drawn
// at the same place is the same pixels, and any pixel that differs is a difference a user sees.
QString PixelDifference(const QImage& view, const QImage& stock, int shift) {
  if (view.size() != stock.size()) {
    return QStringLiteral("sizes %1x%2 and %3x%4")
        .arg(view.width())
        .arg(view.height())
        .arg(stock.width())
        .arg(stock.height());
  }
  int differing = 0;
  QPoint first(-1, -1);
  for (int y = std::max(0, shift); y < std::min(view.height(), view.height() + shift); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(view.constScanLine(y - shift));
    const auto* b = reinterpret_cast<const QRgb*>(stock.constScanLine(y));
    for (int x = 0; x < view.width(); ++x) {
      if (a[x] != b[x]) {
        if (differing++ == 0) {
          first = QPoint(x, y);
        }
      }
    }
  }
  if (differing == 0) {
    return {};
  }
  KeepForLooking(view, stock);
  return QStringLiteral("%1 pixels differ, the first at (%2, %3)")
      .arg(differing)
      .arg(first.x())
      .arg(first.y());
}

// The two boxes' painted text areas compared row for row, each row where its box draws it.
void ComparePainted(const BoxState (&states)[2], const QImage (&painted)[2]) {
  TF_COMPARE_BOXES(Check::Painted,
                   PixelDifference(painted[0], painted[1], states[1].topY - states[0].topY),
                   QString());
}

// ---- screen-reader queries --------------------------------------------------------------------

constexpr QAccessible::TextBoundaryType kBoundaries[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
constexpr const char* kBoundaryNames[] = {"character", "word", "sentence",
                                          "paragraph", "line", "no boundary"};
constexpr int kBoundaryCount = 6;
constexpr const char* kWhereNames[] = {"at", "before", "after"};
constexpr int kWhereCount = 3;

// Offsets by where they are: the start, a line break, the end (after the last break), or any
// other; the table's rows are split by them so that a difference at one kind stays apart.
constexpr const char* kOffsetKindNames[] = {"the start", "inside lines", "line breaks", "the end"};
constexpr int kOffsetKindCount = 4;
int OffsetKind(const QString& text, int offset) {
  if (offset == 0) {
    return 0;
  }
  if (offset >= text.size()) {
    return 3;
  }
  return text.at(offset) == u'\n' ? 2 : 1;
}

// One query of the table: a box (0 the view, 1 the stock box), a boundary, at, before or after,
// and an offset, numbered so that both boxes' answers to the same question are neighbours.
struct Query {
  int box;
  int boundary;
  int where;
  int offset;
};
int QueryCount(int characterCount) {
  return (characterCount + 1) * kBoundaryCount * kWhereCount * 2;
}
Query QueryAt(int index) {
  Query query{};
  query.box = index % 2;
  index /= 2;
  query.where = index % kWhereCount;
  index /= kWhereCount;
  query.boundary = index % kBoundaryCount;
  query.offset = index / kBoundaryCount;
  return query;
}
int IndexOf(const Query& query) {
  return ((query.offset * kBoundaryCount + query.boundary) * kWhereCount + query.where) * 2 +
         query.box;
}

QString Ask(QAccessibleTextInterface& text, const Query& query) {
  int start = -2;
  int end = -2;
  const QAccessible::TextBoundaryType type = kBoundaries[query.boundary];
  QString piece;
  switch (query.where) {
    case 0:
      piece = text.textAtOffset(query.offset, type, &start, &end);
      break;
    case 1:
      piece = text.textBeforeOffset(query.offset, type, &start, &end);
      break;
    default:
      piece = text.textAfterOffset(query.offset, type, &start, &end);
      break;
  }
  return QStringLiteral("[%1, %2) \"%3\"").arg(start).arg(end).arg(piece);
}

QAccessibleTextInterface* TextOf(QWidget* box) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
  return accessible != nullptr ? accessible->textInterface() : nullptr;
}

// The child's side: fills both boxes with sample `sample` and answers every query from `first`
// on, one line each ("index<TAB>answer", the answer percent-encoded), flushed at once so that the
// parent sees where a query hangs.
int AnswerQueries(int sample, int first) {
  SideBySide boxes;
  if (!boxes.Make()) {
    return 2;
  }
  boxes.Fill(Samples().at(sample));
  QAccessibleTextInterface* texts[] = {TextOf(&boxes.View()), TextOf(&boxes.Stock())};
  if (texts[0] == nullptr || texts[1] == nullptr) {
    return 3;
  }
  const int count = QueryCount(texts[1]->characterCount());
  for (int index = first; index < count; ++index) {
    const Query query = QueryAt(index);
    const QString answer = Ask(*texts[query.box], query);
    std::printf("%d\t%s\n", index, Encode(answer).toLatin1().constData());
    std::fflush(stdout);
  }
  return 0;
}

// How long a child may take to make its form, and to answer one query once it has started: far
// above what a query takes (microseconds), so only a query that loops exceeds it.
constexpr int kChildStartMs = 30000;
constexpr int kAnswerMs = 2000;

QString NoAnswer() {
  return QStringLiteral("(no answer within %1 ms)").arg(kAnswerMs);
}

// Every query's answer for one sample, asked of children of this program: a child that stays
// silent longer than the bound is ended, its query answered "no answer", and the next child
// goes on after it.
QStringList AnswersOf(int sample, int count, QString& trouble) {
  QStringList answers(count);
  int next = 0;
  while (next < count) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(
        {QStringLiteral("--answer-queries"), QString::number(sample), QString::number(next)});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(kChildStartMs)) {
      trouble = QStringLiteral("the child did not start");
      return answers;
    }
    bool started = false;
    for (;;) {
      while (child.canReadLine()) {
        const QByteArray line = child.readLine().trimmed();
        const qsizetype tab = line.indexOf('\t');
        const int index = line.left(tab).toInt();
        if (tab < 0 || index != next) {
          trouble = QStringLiteral("the child answered out of turn: ") + QString::fromUtf8(line);
          child.kill();
          child.waitForFinished();
          return answers;
        }
        answers[index] = Decode(line.mid(tab + 1));
        ++next;
        started = true;
      }
      if (next == count || !child.waitForReadyRead(started ? kAnswerMs : kChildStartMs)) {
        break;
      }
    }
    if (child.canReadLine()) {
      continue;  // lines that came with its end; a fresh child is not needed for them
    }
    if (next < count) {
      if (child.state() != QProcess::NotRunning) {
        answers[next] = NoAnswer();
        child.kill();
      } else {
        answers[next] = QStringLiteral("(the child ended, status %1)").arg(child.exitCode());
      }
      ++next;
    }
    child.waitForFinished();
  }
  return answers;
}

}  // namespace

Q_DECLARE_METATYPE(Presses)
Q_DECLARE_METATYPE(Turns)
Q_DECLARE_METATYPE(Gesture)

class LineViewDifferentialTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A caret that does not blink: both boxes draw it the same at any moment.
    QApplication::setCursorFlashTime(0);
  }
  void init() {
    boxes_ = std::make_unique<SideBySide>();
    QVERIFY(boxes_->Make());
  }
  void cleanup() { boxes_.reset(); }

  // Keys from the start of the text: the caret, the selection and the top row after each
  // sequence, whether each key was taken or left to the form, and the painted text area.
  void keys_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Presses>("presses");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
      const char* name = nullptr;
      Presses presses;
    } sequences[] = {
        {"Right x3", {{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}}},
        {"Shift+Right x3",
         {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}}},
        {"End, Left x2", {{Qt::Key_End, none}, {Qt::Key_Left, none}, {Qt::Key_Left, none}}},
        {"Shift+End", {{Qt::Key_End, shift}}},
        {"Right x4, Home",
         {{Qt::Key_Right, none},
          {Qt::Key_Right, none},
          {Qt::Key_Right, none},
          {Qt::Key_Right, none},
          {Qt::Key_Home, none}}},
        {"Down x3", {{Qt::Key_Down, none}, {Qt::Key_Down, none}, {Qt::Key_Down, none}}},
        {"Shift+Down x3", {{Qt::Key_Down, shift}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}}},
        {"Right, Up on the first row", {{Qt::Key_Right, none}, {Qt::Key_Up, none}}},
        {"Ctrl+End, Down on the last row", {{Qt::Key_End, ctrl}, {Qt::Key_Down, none}}},
        {"Ctrl+End, Shift+Left, Shift+Down on the last row",
         {{Qt::Key_End, ctrl}, {Qt::Key_Left, shift}, {Qt::Key_Down, shift}}},
        {"Ctrl+End, Shift+Home, Shift+Up",
         {{Qt::Key_End, ctrl}, {Qt::Key_Home, shift}, {Qt::Key_Up, shift}}},
        {"PgDn", {{Qt::Key_PageDown, none}}},
        {"PgDn x3", {{Qt::Key_PageDown, none}, {Qt::Key_PageDown, none}, {Qt::Key_PageDown, none}}},
        {"PgDn x3, PgUp",
         {{Qt::Key_PageDown, none},
          {Qt::Key_PageDown, none},
          {Qt::Key_PageDown, none},
          {Qt::Key_PageUp, none}}},
        {"Shift+PgDn", {{Qt::Key_PageDown, shift}}},
        {"Right, PgUp on the first page", {{Qt::Key_Right, none}, {Qt::Key_PageUp, none}}},
        {"Ctrl+End, Shift+Left, PgDn on the last page",
         {{Qt::Key_End, ctrl}, {Qt::Key_Left, shift}, {Qt::Key_PageDown, shift}}},
        {"Space", {{Qt::Key_Space, none}}},
        {"Space, Shift+Space", {{Qt::Key_Space, none}, {Qt::Key_Space, shift}}},
        {"Ctrl+Down x2", {{Qt::Key_Down, ctrl}, {Qt::Key_Down, ctrl}}},
        {"Ctrl+End, Ctrl+Up", {{Qt::Key_End, ctrl}, {Qt::Key_Up, ctrl}}},
        {"Alt+Down", {{Qt::Key_Down, alt}}},
        {"Ctrl+End, Alt+Up", {{Qt::Key_End, ctrl}, {Qt::Key_Up, alt}}},
        {"Alt+Right, Alt+Left", {{Qt::Key_Right, alt}, {Qt::Key_Left, alt}}},
        {"Ctrl+Right x2", {{Qt::Key_Right, ctrl}, {Qt::Key_Right, ctrl}}},
        {"Ctrl+End, Ctrl+Shift+Left x2",
         {{Qt::Key_End, ctrl}, {Qt::Key_Left, ctrlShift}, {Qt::Key_Left, ctrlShift}}},
        {"Ctrl+End", {{Qt::Key_End, ctrl}}},
        {"Down, Ctrl+Shift+Home", {{Qt::Key_Down, none}, {Qt::Key_Home, ctrlShift}}},
        {"Ctrl+A", {{Qt::Key_A, ctrl}}},
        {"Return, Escape, a digit",
         {{Qt::Key_Return, none}, {Qt::Key_Escape, none}, {Qt::Key_5, none}}},
    };
    for (const Sample& sample : Samples() + QList<Sample>{TallRows()}) {
      for (const auto& sequence : sequences) {
        QTest::addRow("%s: %s", sample.name, sequence.name)
            << QString::fromLatin1(sample.name) << sequence.presses;
      }
    }
  }
  void keys() {
    QFETCH(QString, sample);
    QFETCH(Presses, presses);
    boxes_->Fill(SampleNamed(sample));
    QString taken[2];
    BoxState states[2];
    QImage painted[2];
    boxes_->ForEach([&](int i, QWidget* box) {
      taken[i] = TypeFromTheStart(box, presses);
      states[i] = boxes_->StateOf(box);
      painted[i] = SideBySide::Painted(box);
    });
    TF_COMPARE_BOXES(Check::State, states[0].Describe(), states[1].Describe());
    TF_COMPARE_BOXES(Check::Taken, taken[0], taken[1]);
    // Painted rows where the two show the same rows.
    if (states[0].Describe() == states[1].Describe()) {
      ComparePainted(states, painted);
    }
  }

  // Wheel turns below a notch, notches, touchpad pixels, with and without Ctrl and Shift: the
  // top row after them, and whether each turn was taken or left to the form.
  void wheel_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Presses>("before");
    QTest::addColumn<Turns>("turns");
    const Qt::KeyboardModifiers none;
    const struct {
      const char* name = nullptr;
      Turns turns;
    } sequences[] = {
        {"15 down x8", Turns(8, Turn{-15, 0, none})},
        {"30 down x4", Turns(4, Turn{-30, 0, none})},
        {"40 down x3", Turns(3, Turn{-40, 0, none})},
        {"120 down", {{-120, 0, none}}},
        {"120 down x2, 120 up", {{-120, 0, none}, {-120, 0, none}, {120, 0, none}}},
        {"120 up at the top", {{120, 0, none}}},
        {"pixels 45 down", {{0, -45, none}}},
        {"pixels 45 and angle 45 down x3", Turns(3, Turn{-45, -45, none})},
        {"Ctrl+120 down", {{-120, 0, Qt::ControlModifier}}},
        {"Shift+120 down", {{-120, 0, Qt::ShiftModifier}}},
        {"Ctrl+15 down x8", Turns(8, Turn{-15, 0, Qt::ControlModifier})},
    };
    for (const char* sample : {"numbers", "long unbroken line", "empty lines"}) {
      for (const auto& sequence : sequences) {
        QTest::addRow("%s: %s", sample, sequence.name)
            << QString::fromLatin1(sample) << Presses{} << sequence.turns;
      }
      QTest::addRow("%s: 120 down at the end", sample)
          << QString::fromLatin1(sample) << Presses{{Qt::Key_End, Qt::ControlModifier}}
          << Turns{{-120, 0, none}};
      QTest::addRow("%s: 15 up x8 from the end", sample)
          << QString::fromLatin1(sample) << Presses{{Qt::Key_End, Qt::ControlModifier}}
          << Turns(8, Turn{15, 0, none});
    }
  }
  void wheel() {
    QFETCH(QString, sample);
    QFETCH(Presses, before);
    QFETCH(Turns, turns);
    boxes_->Fill(SampleNamed(sample));
    QString taken[2];
    BoxState states[2];
    boxes_->ForEach([&](int i, QWidget* box) {
      TypeFromTheStart(box, before);
      for (const Turn& turn : turns) {
        taken[i] += Roll(box, turn) ? QStringLiteral("taken; ") : QStringLiteral("left; ");
      }
      states[i] = boxes_->StateOf(box);
    });
    TF_COMPARE_BOXES(Check::State, states[0].Describe(), states[1].Describe());
    TF_COMPARE_BOXES(Check::Taken, taken[0], taken[1]);
  }

  // Mouse gestures with their timing: clicks, Shift+click, double and triple clicks, drags
  // (after a triple click too) and a drag out of the box held still: caret, selection, top row,
  // whether the box scrolled while held, and the painted text area.
  void mouse_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Gesture>("gesture");
    const Qt::KeyboardModifiers none;
    const struct {
      const char* name = nullptr;
      Gesture gesture;
    } gestures[] = {
        {"click on row 1", {{Step::Click, 1, 0.3, none}}},
        {"click on row 8", {{Step::Click, 8, 0.5, none}}},
        {"Shift+click", {{Step::Click, 0, 0.2, none}, {Step::Click, 1, 0.6, Qt::ShiftModifier}}},
        {"double click at the start",
         {{Step::DoubleClick, 0, 0.02, none}, {Step::Release, 0, 0.02, none}}},
        {"double click in the middle",
         {{Step::DoubleClick, 0, 0.45, none}, {Step::Release, 0, 0.45, none}}},
        {"double click, drag a row down",
         {{Step::DoubleClick, 0, 0.45, none},
          {Step::Move, 1, 0.8, none},
          {Step::Release, 1, 0.8, none}}},
        {"triple click",
         {{Step::DoubleClick, 0, 0.3, none},
          {Step::Release, 0, 0.3, none},
          {Step::Click, 0, 0.3, none}}},
        {"triple click, drag two rows down",
         {{Step::DoubleClick, 0, 0.3, none},
          {Step::Release, 0, 0.3, none},
          {Step::Press, 0, 0.3, none},
          {Step::Move, 1, 0.5, none},
          {Step::Move, 2, 0.5, none},
          {Step::Release, 2, 0.5, none}}},
        {"drag three rows down",
         {{Step::Press, 0, 0.1, none},
          {Step::Move, 1, 0.3, none},
          {Step::Move, 3, 0.6, none},
          {Step::Release, 3, 0.6, none}}},
        {"drag out below, held still",
         {{Step::Press, 1, 0.2, none},
          {Step::Move, 4, 0.5, none},
          {Step::Move, 12, 0.5, none},
          {Step::Hold, 12, 0.5, none, 2000, 20},
          {Step::Release, 12, 0.5, none}}},
    };
    for (const Sample& sample : Samples()) {
      for (const auto& gesture : gestures) {
        // Held still: only over texts with rows below the box, and one without.
        if (QByteArray(gesture.name).contains("held") &&
            !QByteArrayList{"numbers", "long unbroken line", "empty lines"}.contains(sample.name)) {
          continue;
        }
        QTest::addRow("%s: %s", sample.name, gesture.name)
            << QString::fromLatin1(sample.name) << gesture.gesture;
      }
    }
  }
  void mouse() {
    QFETCH(QString, sample);
    QFETCH(Gesture, gesture);
    boxes_->Fill(SampleNamed(sample));
    BoxState states[2];
    QString held[2];
    QImage painted[2];
    boxes_->ForEach([&](int i, QWidget* box) {
      QWidget* area = static_cast<QAbstractScrollArea*>(box)->viewport();
      // Through the window system's path, so that Qt finds double clicks by the events' times
      // as it does for a user's, on the box raised over its twin.
      box->raise();
      QWindow* window = box->window()->windowHandle();
      const auto inWindow = [&](const Step& step) {
        return window->mapFromGlobal(area->mapToGlobal(boxes_->RowPoint(step.row, step.x)));
      };
      ToTheStart(box);
      for (const Step& step : gesture) {
        switch (step.kind) {
          case Step::Press:
            QTest::mousePress(window, Qt::LeftButton, step.modifiers, inWindow(step));
            break;
          case Step::Move:
            // The held button scrolls the stock box on a timer that asks where the pointer is.
            QCursor::setPos(window->mapToGlobal(inWindow(step)));
            QTest::mouseMove(window, inWindow(step));
            break;
          case Step::Release:
            QTest::mouseRelease(window, Qt::LeftButton, step.modifiers, inWindow(step));
            break;
          case Step::Click:
            QTest::mouseClick(window, Qt::LeftButton, step.modifiers, inWindow(step));
            break;
          case Step::DoubleClick:  // ends with the button down
            QTest::mouseDClick(window, Qt::LeftButton, step.modifiers, inWindow(step));
            break;
          case Step::Hold: {
            // Each step scrolls a row, and the scroll bar follows the top row.
            int steps = 0;
            const QMetaObject::Connection counting =
                QObject::connect(static_cast<QAbstractScrollArea*>(box)->verticalScrollBar(),
                                 &QScrollBar::valueChanged, [&steps] { ++steps; });
            static_cast<void>(
                QTest::qWaitFor([&] { return steps >= step.rows; }, step.milliseconds));
            QObject::disconnect(counting);
            held[i] = steps == 0 ? QStringLiteral("still while held")
                                 : QStringLiteral("%1 steps while held, then %2")
                                       .arg(steps)
                                       .arg(boxes_->StateOf(box).Describe());
            break;
          }
        }
      }
      states[i] = boxes_->StateOf(box);
      painted[i] = SideBySide::Painted(box);
    });
    TF_COMPARE_BOXES(Check::Held, held[0], held[1]);
    TF_COMPARE_BOXES(Check::State, states[0].Describe(), states[1].Describe());
    if (states[0].Describe() == states[1].Describe()) {
      ComparePainted(states, painted);
    }
  }

  // The Menu key opens the box's menu at the caret, as from the stock box.
  void menuKey_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Presses>("presses");
    for (const char* sample : {"numbers", "spaces", "long unbroken line"}) {
      QTest::addRow("%s: at the start", sample) << QString::fromLatin1(sample) << Presses{};
      QTest::addRow("%s: after Down x2, End", sample)
          << QString::fromLatin1(sample)
          << Presses{{Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_End, {}}};
      QTest::addRow("%s: after Down, Shift+End", sample)
          << QString::fromLatin1(sample)
          << Presses{{Qt::Key_Down, {}}, {Qt::Key_End, Qt::ShiftModifier}};
    }
  }
  void menuKey() {
    QFETCH(QString, sample);
    QFETCH(Presses, presses);
    boxes_->Fill(SampleNamed(sample));
    QString opened[2];
    QImage painted[2];
    BoxState states[2];
    boxes_->ForEach([&](int i, QWidget* box) {
      TypeFromTheStart(box, presses);
      states[i] = boxes_->StateOf(box);
      // As the window system hands the Menu key to the window (the X11 platform does so): a
      // keyboard context menu event, which Qt gives the focused box at its input cursor.
      QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
      QApplication::sendEvent(box->window()->windowHandle(), &menuKey);
      QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) {
        opened[i] = QStringLiteral("no menu");
        return;
      }
      const QPoint at = menu->pos() - box->mapToGlobal(QPoint(0, 0));
      opened[i] = QStringLiteral("a menu at (%1, %2) in the box").arg(at.x()).arg(at.y());
      painted[i] = SideBySide::Painted(box);  // the selection as it shows under the menu
      menu->close();
    });
    QVERIFY2(opened[1] != QLatin1String("no menu"), "the stock box opened no menu");
    TF_COMPARE_BOXES(Check::Menu, opened[0], opened[1]);
    ComparePainted(states, painted);
  }

  // What a screen reader asks of the box beside its pieces: the interfaces, states, the text,
  // its length, the caret after a run and after keys, and the selection.
  void screenReaderQueries_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("query");
    for (const Sample& sample : Samples()) {
      for (const char* query :
           {"role and states", "editable text interface", "character count", "whole text", "value",
            "caret after a run", "caret after Ctrl+End", "selection of Shift+Down x2"}) {
        QTest::addRow("%s: %s", sample.name, query)
            << QString::fromLatin1(sample.name) << QString::fromLatin1(query);
      }
    }
  }
  void screenReaderQueries() {
    QFETCH(QString, sample);
    QFETCH(QString, query);
    boxes_->Fill(SampleNamed(sample));
    QString answers[2];
    const QList<QWidget*> boxes = boxes_->Boxes();
    for (int i = 0; i < 2; ++i) {
      const Watchdog watchdog(kStepBound, QTest::currentDataTag());
      QWidget* box = boxes[i];
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
      QVERIFY(accessible != nullptr);
      QAccessibleTextInterface* text = accessible->textInterface();
      QVERIFY(text != nullptr);
      if (query == QLatin1String("role and states")) {
        const QAccessible::State state = accessible->state();
        answers[i] = QStringLiteral("role %1, read-only %2, multi-line %3, focusable %4")
                         .arg(accessible->role())
                         .arg(state.readOnly)
                         .arg(state.multiLine)
                         .arg(state.focusable);
      } else if (query == QLatin1String("editable text interface")) {
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        answers[i] = editable != nullptr ? QStringLiteral("there") : QStringLiteral("none");
        if (editable != nullptr) {
          // Read-only: an edit asked for changes nothing.
          editable->insertText(0, QStringLiteral("x"));
          editable->deleteText(0, 1);
          answers[i] += QStringLiteral(", the text after edits: ") + Shown(text->text(0, 12));
        }
      } else if (query == QLatin1String("character count")) {
        answers[i] = QString::number(text->characterCount());
      } else if (query == QLatin1String("whole text")) {
        answers[i] = Shown(text->text(0, text->characterCount()));
      } else if (query == QLatin1String("value")) {
        answers[i] = Shown(accessible->text(QAccessible::Value));
      } else if (query == QLatin1String("caret after a run")) {
        answers[i] = QString::number(text->cursorPosition());
      } else {
        ToTheStart(box);
        if (query == QLatin1String("caret after Ctrl+End")) {
          Type(box, {Qt::Key_End, Qt::ControlModifier});
          answers[i] = QString::number(text->cursorPosition());
        } else {
          Type(box, {Qt::Key_Down, Qt::ShiftModifier});
          Type(box, {Qt::Key_Down, Qt::ShiftModifier});
          int start = -2;
          int end = -2;
          text->selection(0, &start, &end);
          answers[i] = QStringLiteral("%1 selected: [%2, %3), caret %4")
                           .arg(text->selectionCount())
                           .arg(start)
                           .arg(end)
                           .arg(text->cursorPosition());
        }
      }
    }
    TF_COMPARE_BOXES(Check::Query, answers[0], answers[1]);
  }

  // What a screen reader is told: the text, caret and selection events each box sends while it
  // is filled and while keys move its caret. Only where accessibility is on (an AT-SPI bus on
  // an X display of the test's own), so not on the offscreen platform.
  void screenReaderEvents_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Presses>("presses");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const struct {
      const char* name = nullptr;
      Presses presses;
    } sequences[] = {
        {"a run", {}},
        {"Right x2", {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}}},
        {"Shift+Right x2, Left",
         {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Left, {}}}},
        {"Ctrl+End", {{Qt::Key_End, Qt::ControlModifier}}},
        {"Ctrl+A", {{Qt::Key_A, Qt::ControlModifier}}},
    };
    for (const char* sample : {"numbers", "Cyrillic", "emoji"}) {
      for (const auto& sequence : sequences) {
        QTest::addRow("%s: events of %s", sample, sequence.name)
            << QString::fromLatin1(sample) << sequence.presses;
      }
    }
  }
  void screenReaderEvents() {
    QFETCH(QString, sample);
    QFETCH(Presses, presses);
    // Events go out only while accessibility is on; here to this test's own handler.
    if (!QAccessible::isActive()) {
      QSKIP(
          "no screen reader here: tf_gui_line_view_differential_events runs these rows with "
          "accessibility on");
    }
    QAccessible::installUpdateHandler(&LineViewDifferentialTest::NoteEvent);
    const auto off = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
    QString told[2];
    const QList<QWidget*> boxes = boxes_->Boxes();
    if (presses.isEmpty()) {
      events_.clear();
      boxes_->Fill(SampleNamed(sample));
      for (int i = 0; i < 2; ++i) {
        told[i] = EventsOf(boxes[i]);
      }
    } else {
      boxes_->Fill(SampleNamed(sample));
      for (int i = 0; i < 2; ++i) {
        QWidget* box = boxes[i];
        ToTheStart(box);
        events_.clear();
        for (const Press& press : presses) {
          Type(box, press);
        }
        told[i] = EventsOf(box);
      }
    }
    TF_COMPARE_BOXES(Check::Events, told[0], told[1]);
  }

  // With a scroll bar asked for (the program asks for none): its range and page go by rows, and
  // its thumb moved to the end, or halfway, shows the same rows as in the stock box.
  void scrollBar_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<double>("fraction");
    for (const char* sample : {"numbers", "long unbroken line", "empty lines"}) {
      QTest::addRow("%s: the scroll bar at its end", sample) << QString::fromLatin1(sample) << 1.0;
      QTest::addRow("%s: the scroll bar halfway", sample) << QString::fromLatin1(sample) << 0.5;
    }
  }
  void scrollBar() {
    QFETCH(QString, sample);
    QFETCH(double, fraction);
    boxes_->Fill(SampleNamed(sample));
    BoxState states[2];
    QString ranges[2];
    boxes_->ForEach([&](int i, QWidget* box) {
      auto* area = static_cast<QAbstractScrollArea*>(box);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      QScrollBar& bar = *area->verticalScrollBar();
      ranges[i] = QStringLiteral("range to %1, page %2").arg(bar.maximum()).arg(bar.pageStep());
      bar.setValue(static_cast<int>(fraction * bar.maximum()));
      states[i] = boxes_->StateOf(box);
      states[i].caret = states[i].anchor = -1;  // only where it shows
    });
    TF_COMPARE_BOXES(Check::State, ranges[0], ranges[1]);
    TF_COMPARE_BOXES(Check::State, states[0].Describe(), states[1].Describe());
  }

  // A disabled box (the program disables none) is drawn as the stock box draws one, its
  // selection too.
  void disabledLook_data() {
    QTest::addColumn<QString>("sample");
    for (const char* sample : {"numbers", "spaces", "Cyrillic"}) {
      QTest::addRow("%s: disabled", sample) << QString::fromLatin1(sample);
    }
  }
  void disabledLook() {
    QFETCH(QString, sample);
    boxes_->Fill(SampleNamed(sample));
    QImage painted[2];
    BoxState states[2];
    boxes_->ForEach([&](int i, QWidget* box) {
      TypeFromTheStart(box,
                       {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}});
      box->setEnabled(false);
      states[i] = boxes_->StateOf(box);
      painted[i] = SideBySide::Painted(box);
    });
    ComparePainted(states, painted);
  }

  // Right after a run, before any key: where each box has its caret and its top row.
  void afterARun_data() {
    QTest::addColumn<QString>("sample");
    for (const Sample& sample : Samples()) {
      QTest::addRow("%s: after a run", sample.name) << QString::fromLatin1(sample.name);
    }
  }
  void afterARun() {
    QFETCH(QString, sample);
    boxes_->Fill(SampleNamed(sample));
    const QList<QWidget*> boxes = boxes_->Boxes();
    TF_COMPARE_BOXES(Check::State, boxes_->StateOf(boxes[0]).Describe(),
                     boxes_->StateOf(boxes[1]).Describe());
  }

  // The top row of a text is drawn where the stock box draws it, whole or scrolled.
  void rowsAreDrawnAtTheStockBoxsHeight_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Presses>("presses");
    for (const Sample& sample : Samples()) {
      QTest::addRow("%s: at the top", sample.name) << QString::fromLatin1(sample.name) << Presses{};
      QTest::addRow("%s: at the end", sample.name)
          << QString::fromLatin1(sample.name) << Presses{{Qt::Key_End, Qt::ControlModifier}};
      // Moves down and up inside a wrapped line, each leaving a fraction of a pixel unscrolled.
      QTest::addRow("%s: after PgDn x2, Ctrl+Up, Ctrl+Down", sample.name)
          << QString::fromLatin1(sample.name)
          << Presses{{Qt::Key_PageDown, {}},
                     {Qt::Key_PageDown, {}},
                     {Qt::Key_Up, Qt::ControlModifier},
                     {Qt::Key_Down, Qt::ControlModifier}};
    }
  }
  void rowsAreDrawnAtTheStockBoxsHeight() {
    QFETCH(QString, sample);
    QFETCH(Presses, presses);
    boxes_->Fill(SampleNamed(sample));
    int topY[2] = {};
    boxes_->ForEach([&](int i, QWidget* box) {
      TypeFromTheStart(box, presses);
      topY[i] = boxes_->StateOf(box).topY;
    });
    TF_COMPARE_BOXES(Check::State, topY[0], topY[1]);
  }

  // Every boundary, at, before and after every offset of each text, the end included: each
  // text's queries asked of children on a bound, so a query that loops fails its row instead of
  // hanging the test.
  void boundaries_data() {
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("offsets");
    for (int sample = 0; sample < Samples().size(); ++sample) {
      for (int boundary = 0; boundary < kBoundaryCount; ++boundary) {
        for (int where = 0; where < kWhereCount; ++where) {
          for (int offsets = 0; offsets < kOffsetKindCount; ++offsets) {
            QTest::addRow("%s: %s %s, %s", Samples()[sample].name, kBoundaryNames[boundary],
                          kWhereNames[where], kOffsetKindNames[offsets])
                << sample << boundary << where << offsets;
          }
        }
      }
    }
  }
  void boundaries() {
    QFETCH(int, sample);
    QFETCH(int, boundary);
    QFETCH(int, where);
    QFETCH(int, offsets);
    const QStringList& answers = AnswersFor(sample);
    QVERIFY2(trouble_.isEmpty(), qPrintable(trouble_));
    const QString text = Samples()[sample].lines.join(u'\n') + u'\n';
    QString difference;
    for (int offset = 0; IndexOf({1, boundary, where, offset}) < answers.size(); ++offset) {
      if (OffsetKind(text, offset) != offsets) {
        continue;
      }
      const QString& view = answers[IndexOf({0, boundary, where, offset})];
      const QString& stock = answers[IndexOf({1, boundary, where, offset})];
      if (view != stock) {
        difference = QStringLiteral("at offset %1 the view answers %2, the stock box %3")
                         .arg(offset)
                         .arg(view, stock);
        break;
      }
    }
    TF_COMPARE_BOXES(Check::Answers, difference, QString());
  }

 private:
  // The text, caret and selection events, each with the widget it is about.
  static void NoteEvent(QAccessibleEvent* event) {
    QString what;
    switch (event->type()) {
      case QAccessible::TextCaretMoved:
        what = QStringLiteral("caret %1")
                   .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        break;
      case QAccessible::TextSelectionChanged: {
        auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        what = QStringLiteral("selection [%1, %2)")
                   .arg(selection->selectionStart())
                   .arg(selection->selectionEnd());
        break;
      }
      case QAccessible::TextInserted:
        what = QStringLiteral("inserted at %1")
                   .arg(static_cast<QAccessibleTextInsertEvent*>(event)->changePosition());
        break;
      case QAccessible::TextRemoved:
        what = QStringLiteral("removed at %1")
                   .arg(static_cast<QAccessibleTextRemoveEvent*>(event)->changePosition());
        break;
      case QAccessible::TextUpdated:
        what = QStringLiteral("updated");
        break;
      default:
        return;
    }
    events_.append({event->object(), what});
  }
  static QString EventsOf(QWidget* box) {
    QStringList told;
    for (const auto& [object, what] : events_) {
      if (object == box) {
        told << what;
      }
    }
    return told.join(QStringLiteral("; "));
  }
  static inline QList<std::pair<QObject*, QString>> events_;

  // Every sample's answers, asked once, of one child per sample at the same time: a query that
  // loops costs its bound once, not once per sample.
  const QStringList& AnswersFor(int sample) {
    if (answers_.isEmpty()) {
      const qsizetype samples = Samples().size();
      answers_.resize(samples);
      troubles_.resize(samples);
      std::vector<std::thread> askers;
      for (qsizetype i = 0; i < samples; ++i) {
        boxes_->Fill(Samples().at(i));
        const int count = QueryCount(TextOf(&boxes_->Stock())->characterCount());
        askers.emplace_back([this, i, count] {
          answers_[i] = AnswersOf(static_cast<int>(i), count, troubles_[i]);
        });
      }
      for (std::thread& asker : askers) {
        asker.join();
      }
    }
    trouble_ = troubles_[sample];
    return answers_[sample];
  }

  std::unique_ptr<SideBySide> boxes_;
  QList<QStringList> answers_;
  QStringList troubles_;
  QString trouble_;
};

// The program's own application object, as in every window test; with "--answer-queries
// SAMPLE FIRST" the process is a child that answers screen-reader queries (AnswerQueries).
int main(int argc, char** argv) {
  tf::TApplication application;
  if (argc == 4 && std::string(argv[1]) == "--answer-queries") {
    return AnswerQueries(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  LineViewDifferentialTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LineViewDifferentialTest.moc"
