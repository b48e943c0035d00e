// The read-only line view: its storage, its rows (the stock text box's own, from QTextLayout with
// the same text option, margin, width and font, computed only for the lines it shows and kept
// until the width or font changes), painting, the caret and selection by keyboard and mouse,
// copying, and what a screen reader reads of it.
#include "platform/window/qt/LineView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "base/Exception.h"
#include "platform/window/LineBreaks.h"
#include "platform/window/Utf16.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/window/qt/TextBoxLayout.h"

namespace tf {

namespace {

QString FromUtf8(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What a plain text document gives the stock text box: its default text option, wrapped as the
// box wraps at its width (at word boundaries, anywhere within a word wider than the row), and
// its margin around the text.
QTextOption StockTextOption() {
  QTextOption option = QTextDocument().defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

// How many laid-out lines the view keeps: many screens' worth; when full, all are let go.
constexpr std::size_t kCachedLines = 1024;

}  // namespace

LineView::LineView(QWidget* parent)
    : QAbstractScrollArea(parent),
      option_(StockTextOption()),
      margin_(QTextDocument().documentMargin()) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);  // nothing is typed here
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
  FollowWidthAndFont();
}

LineView::~LineView() = default;

// ---- storage --------------------------------------------------------------------------------

std::string_view LineView::LineBytes(qsizetype line) const {
  const auto at = static_cast<std::size_t>(line);
  const std::size_t start = at == 0 ? 0 : breaks_[at - 1] + std::size_t{1};
  const std::size_t end = at < breaks_.size() ? breaks_[at] : text_.size();
  return std::string_view(text_).substr(start, end - start);
}

QString LineView::LineText(qsizetype line) const {
  return FromUtf8(LineBytes(line));
}

QString LineView::toPlainText() const {
  return FromUtf8(text_);
}

void LineView::setPlainText(const QString& text) {
  Clear();
  std::string utf8;
  AppendUtf8(WithOneBreakForEach(std::u16string_view(QStringView(text).utf16(),
                                                     static_cast<std::size_t>(text.size())),
                                 std::u16string_view(u"\n")),
             utf8);
  Store(utf8);
  TextChanged();
  if (QAccessible::isActive() && !utf8.empty()) {
    QAccessibleTextInsertEvent inserted(this, 0, FromUtf8(utf8));
    QAccessible::updateAccessibility(&inserted);
  }
}

void LineView::AppendLines(std::string_view lines) {
  if (lines.empty())
    return;
  // Any other line break the text may carry ends a line here too, as in the stock box.
  std::string withBreaks;
  if (lines.find_first_of("\r\xE2") != std::string_view::npos) {
    AppendUtf8(
        WithOneBreakForEach(std::u16string_view(Utf16FromUtf8(lines)), std::u16string_view(u"\n")),
        withBreaks);
    lines = withBreaks;
  }
  const auto oldLastLine = static_cast<qsizetype>(breaks_.size());
  const qsizetype oldCount = QAccessible::isActive() ? CharacterCount() : 0;
  const TextPlace oldEnd = End();
  Store(lines);
  // The last line of the old text has grown, and its rows with it.
  cache_.erase(oldLastLine);
  TextChanged();
  if (QAccessible::isActive()) {
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(oldCount), FromUtf8(lines));
    QAccessible::updateAccessibility(&inserted);
  }
  // A caret or anchor at the end stays at the end, as the stock box's do when text is inserted
  // where they stand: after a run, the caret is at the end of the listing.
  if (anchor_ == oldEnd || caret_ == oldEnd) {
    if (anchor_ == oldEnd)
      anchor_ = End();
    if (caret_ == oldEnd)
      caret_ = End();
    SelectionChanged();
  }
}

void LineView::Store(std::string_view bytes) {
  if (text_.size() + bytes.size() > std::numeric_limits<std::uint32_t>::max())
    throw Exception("The output box holds at most 4 GiB of text");
  ascii_ = ascii_ && IsAscii(bytes);
  const std::size_t start = text_.size();
  text_.append(bytes);
  for (std::size_t at = text_.find('\n', start); at != std::string::npos;
       at = text_.find('\n', at + 1)) {
    breaks_.push_back(static_cast<std::uint32_t>(at));
  }
}

void LineView::Clear() {
  if (QAccessible::isActive() && !text_.empty()) {
    QAccessibleTextRemoveEvent removed(this, 0, toPlainText());
    QAccessible::updateAccessibility(&removed);
  }
  text_.clear();
  text_.shrink_to_fit();
  breaks_.clear();
  breaks_.shrink_to_fit();
  ascii_ = true;
  cache_.clear();
  topLine_ = 0;
  topRow_ = 0;
  anchor_ = caret_ = announcedCaret_ = announcedFirst_ = announcedLast_ = TextPlace{};
  TextChanged();
}

void LineView::TextChanged() {
  ++revision_;
  characterCount_ = -1;
  const qsizetype last = LineCount() - 1;
  anchor_ = Clamped(anchor_);
  caret_ = Clamped(caret_);
  if (topLine_ > last) {
    topLine_ = last;
    topRow_ = 0;
  }
  UpdateScrollBar();
  viewport()->update();
}

TextPlace LineView::End() const {
  return TextPlace{LineCount() - 1, static_cast<int>(LineText(LineCount() - 1).size())};
}

TextPlace LineView::Clamped(TextPlace place) const {
  if (place.line >= LineCount())
    return End();
  place.line = std::max<qsizetype>(place.line, 0);
  place.column = std::clamp(place.column, 0, static_cast<int>(LineText(place.line).size()));
  return place;
}

// ---- rows -----------------------------------------------------------------------------------

int LineView::RowWidth() const {
  return viewport()->width();
}

std::uint64_t LineView::Revision() {
  FollowWidthAndFont();
  return revision_;
}

// The stock box lays its text out at its viewport's width less both margins, or unbounded while
// it has no width; every row's height includes the font's leading.
void LineView::FollowWidthAndFont() {
  if (RowWidth() == laidOutWidth_ && font() == laidOutFont_)
    return;
  laidOutWidth_ = RowWidth();
  laidOutFont_ = font();
  cache_.clear();
  const qreal width = laidOutWidth_ > 0 ? laidOutWidth_ : INT_MAX;
  oneRow_ = OneRowTestFor(font(), option_, false, width - 2 * margin_);
  QTextLayout probe(QStringLiteral("0"), font(), viewport());
  probe.beginLayout();
  QTextLine row = probe.createLine();
  row.setLeadingIncluded(true);
  probe.endLayout();
  rowHeight_ = std::max<qreal>(1, row.height());
  topRow_ = 0;  // the top line's rows are others now
  ++revision_;
  UpdateScrollBar();
  viewport()->update();
}

// The one way the view lays a line out: at the stock box's text option, width and font, each row
// with its leading and on the view's grid. A line with no break opportunity is laid out wrapping
// anywhere, which gives the stock rows in linear time (the stock wrap measures the rest of such a
// line for every row), as the stock box's own layout does in this backend.
void LineView::LayOut(QTextLayout& layout) const {
  QTextOption option = option_;
  if (HasNoLineBreakOpportunity(layout.text()))
    option.setWrapMode(QTextOption::WrapAnywhere);
  layout.setTextOption(option);
  const qreal width = (laidOutWidth_ > 0 ? laidOutWidth_ : INT_MAX) - 2 * margin_;
  layout.beginLayout();
  int index = 0;
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLeadingIncluded(true);
    row.setLineWidth(width);
    row.setPosition(QPointF(0, index++ * rowHeight_));
  }
  layout.endLayout();
}

void LineView::RowStartsOf(const QString& lineText, std::vector<int>& starts) const {
  starts.clear();
  QTextLayout layout(lineText, font(), viewport());
  LayOut(layout);
  for (int row = 0; row < layout.lineCount(); ++row)
    starts.push_back(layout.lineAt(row).textStart());
}

QTextLayout& LineView::LayoutOf(qsizetype line) {
  FollowWidthAndFont();
  if (auto found = cache_.find(line); found != cache_.end())
    return *found->second.layout;
  if (cache_.size() >= kCachedLines)
    cache_.clear();
  auto layout = std::make_unique<QTextLayout>(LineText(line), font(), viewport());
  layout->setCacheEnabled(true);
  LayOut(*layout);
  QTextLayout& laidOut = *layout;
  cache_[line].layout = std::move(layout);
  return laidOut;
}

int LineView::RowCountOf(qsizetype line) {
  FollowWidthAndFont();
  if (auto found = cache_.find(line); found != cache_.end())
    return found->second.layout->lineCount();
  if (oneRow_.Fits(LineBytes(line)))
    return 1;
  return LayoutOf(line).lineCount();
}

int LineView::RowOf(TextPlace place) {
  const QTextLine row = LayoutOf(place.line).lineForTextPosition(place.column);
  return row.isValid() ? row.lineNumber() : 0;
}

qreal LineView::TopMargin() const {
  return topLine_ == 0 && topRow_ == 0 ? margin_ : 0;
}

int LineView::ScrollPageRows() const {
  return std::max(0, static_cast<int>((viewport()->height() - 2 * margin_ - 1) / rowHeight_));
}

int LineView::VisibleRows() const {
  return std::max(1, static_cast<int>(viewport()->height() / rowHeight_));
}

// ---- scrolling ------------------------------------------------------------------------------

// The view scrolls by rows, but the scroll bar (when one is asked for) by lines, as the stock
// box's does: a million lines keep a range in an int, and no line need be laid out for it.
void LineView::UpdateScrollBar() {
  syncingScrollBar_ = true;
  QScrollBar& bar = *verticalScrollBar();
  bar.setRange(0, static_cast<int>(std::min<qsizetype>(LineCount() - 1, INT_MAX)));
  bar.setPageStep(ScrollPageRows());
  bar.setValue(static_cast<int>(std::min<qsizetype>(topLine_, INT_MAX)));
  syncingScrollBar_ = false;
}

void LineView::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (syncingScrollBar_)
    return;
  topLine_ = verticalScrollBar()->value();
  topRow_ = 0;
  viewport()->update();
}

// Down only while more rows than a scroll page remain from the top: at the bottom the last row
// stands above the bottom margin, as the stock box's scroll range ends.
bool LineView::CanScrollDown() {
  return RowsFromTop(ScrollPageRows()) > ScrollPageRows();
}

int LineView::RowsFromTopTo(TextPlace place) {
  int rows = -topRow_;
  for (qsizetype line = topLine_; line < place.line; ++line)
    rows += RowCountOf(line);
  return rows + RowOf(place);
}

int LineView::RowsFromTop(int limit) {
  int rows = -topRow_;
  for (qsizetype line = topLine_; line < LineCount() && rows <= limit; ++line)
    rows += RowCountOf(line);
  return rows;
}

int LineView::ScrollRows(int rows) {
  int moved = 0;
  for (; rows > 0 && CanScrollDown(); --rows, ++moved) {
    if (topRow_ + 1 < RowCountOf(topLine_)) {
      ++topRow_;
    } else {
      ++topLine_;
      topRow_ = 0;
    }
  }
  for (; rows < 0 && (topLine_ > 0 || topRow_ > 0); ++rows, --moved) {
    if (topRow_ > 0) {
      --topRow_;
    } else {
      --topLine_;
      topRow_ = RowCountOf(topLine_) - 1;
    }
  }
  if (moved != 0) {
    UpdateScrollBar();
    viewport()->update();
  }
  return moved;
}

// As the stock box: a caret row whose bottom reaches the view's is brought up to be the last
// row shown whole; one above the view becomes the top row.
void LineView::EnsureCaretVisible() {
  const TextPlace caretRow{caret_.line, RowOf(caret_)};
  if (caretRow < TextPlace{topLine_, topRow_}) {
    topLine_ = caretRow.line;
    topRow_ = caretRow.column;
  } else {
    const qreal shown = viewport()->height() - TopMargin();
    int rows = -topRow_;  // rows from the top of the view to the caret's
    for (qsizetype line = topLine_; line < caretRow.line && rows * rowHeight_ < shown; ++line)
      rows += RowCountOf(line);
    rows += caretRow.column;
    if ((rows + 1) * rowHeight_ < shown)
      return;
    topLine_ = caretRow.line;
    topRow_ = caretRow.column;
    ScrollRows(-(VisibleRows() - 1));
  }
  UpdateScrollBar();
  viewport()->update();
}

// As the stock box's scroll bar takes a wheel: angles add up across events, three rows a notch
// (the system's setting), at most a page at once; Shift scrolls a page whatever the angle.
// Ctrl would zoom a stock box's font given in points; the form's is in pixels, which it leaves
// alone, so Ctrl with the wheel does nothing. An event that moves nothing and leaves nothing
// owing goes on to the form.
void LineView::wheelEvent(QWheelEvent* event) {
  if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn && verticalScrollBar()->isVisible()) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  const QPoint angle = event->angleDelta();
  if (std::abs(angle.x()) > std::abs(angle.y())) {  // a wrapped box has nothing to the side
    event->ignore();
    return;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    event->accept();
    return;
  }
  const qreal notches = angle.y() / qreal{QWheelEvent::DefaultDeltasPerStep};
  const int page = ScrollPageRows();
  int rowsUp = 0;
  if (event->modifiers() & Qt::ShiftModifier) {
    rowsUp = std::clamp(static_cast<int>(notches * page), -page, page);
    wheelRows_ = 0;
  } else {
    const qreal rows = QApplication::wheelScrollLines() * notches;
    if (wheelRows_ != 0 && rows * wheelRows_ < 0)  // the wheel turned the other way
      wheelRows_ = 0;
    wheelRows_ += rows;
    rowsUp = std::clamp(static_cast<int>(wheelRows_), -page, page);
    wheelRows_ -= static_cast<int>(wheelRows_);
    if (rowsUp == 0) {
      const bool canMove = wheelRows_ > 0 ? topLine_ > 0 || topRow_ > 0 : CanScrollDown();
      if (!canMove)
        wheelRows_ = 0;
      event->setAccepted(wheelRows_ != 0);
      return;
    }
  }
  const bool moved = ScrollRows(-rowsUp) != 0;
  if (!moved)
    wheelRows_ = 0;
  event->setAccepted(moved);
}

// ---- painting -------------------------------------------------------------------------------

void LineView::paintEvent(QPaintEvent* event) {
  FollowWidthAndFont();
  QPainter painter(viewport());
  // The selection in the inactive colours while the box has not the focus, as the stock box
  // draws it; the form makes those the background's, which hides it.
  const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
                                     : focused_   ? QPalette::Active
                                                  : QPalette::Inactive;
  const QPalette& colours = palette();
  painter.setPen(colours.color(group, QPalette::Text));
  QTextCharFormat selected;
  selected.setBackground(colours.brush(group, QPalette::Highlight));
  selected.setForeground(colours.brush(group, QPalette::HighlightedText));
  const TextPlace first = std::min(anchor_, caret_);
  const TextPlace last = std::max(anchor_, caret_);
  const QRect clip = event->rect();
  ForEachShownLine([&](qsizetype line, QTextLayout& layout, qreal top) {
    if (top >= viewport()->height())
      return false;
    if (top + layout.lineCount() * rowHeight_ >= clip.top()) {
      QList<QTextLayout::FormatRange> ranges;
      if (first != last && first.line <= line && line <= last.line) {
        // A selection that goes on past the line holds its break, which the layout draws as
        // the stock box's does: one more position past the text.
        const int start = first.line == line ? first.column : 0;
        const int end =
            last.line == line ? last.column : static_cast<int>(layout.text().size()) + 1;
        ranges.append(QTextLayout::FormatRange{start, end - start, selected});
      }
      const QPointF at(margin_, top);
      layout.draw(&painter, at, ranges, clip);
      if (line == caret_.line && focused_ && caretShown_)
        layout.drawCursor(&painter, at, caret_.column, 1);
    }
    return true;
  });
}

void LineView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FollowWidthAndFont();
  UpdateScrollBar();
}

void LineView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    FollowWidthAndFont();
}

void LineView::RestartBlink() {
  caretShown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (focused_ && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
  viewport()->update();
}

void LineView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caretShown_ = !caretShown_;
    viewport()->update();
  } else if (event->timerId() == tripleClick_.timerId()) {
    tripleClick_.stop();
  } else if (event->timerId() == autoScroll_.timerId()) {
    AutoScroll();
  }
  QAbstractScrollArea::timerEvent(event);
}

void LineView::focusInEvent(QFocusEvent* event) {
  focused_ = true;
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
}

// Also while a menu is open: the selection is drawn inactive and the caret hidden.
void LineView::focusOutEvent(QFocusEvent* event) {
  focused_ = false;
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlink();
}

// ---- caret and selection --------------------------------------------------------------------

void LineView::SetSelection(TextPlace anchor, TextPlace caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
  wantedX_ = -1;
  EnsureCaretVisible();
  SelectionChanged();
}

// As in the stock box, the view stays where it is.
void LineView::SelectAll() {
  anchor_ = TextPlace{};
  caret_ = End();
  pageY_ = -1;
  SelectionChanged();
  // The X11 selection holds what is selected, as in the stock box.
  QClipboard& clipboard = *QApplication::clipboard();
  if (clipboard.supportsSelection() && anchor_ != caret_)
    clipboard.setMimeData(MimeDataOfSelection(), QClipboard::Selection);
}

// As the stock box tells screen readers: the caret when it has moved, and the selection when
// there is one, or was, and it changed.
void LineView::SelectionChanged() {
  RestartBlink();
  const TextPlace first = std::min(anchor_, caret_);
  const TextPlace last = std::max(anchor_, caret_);
  const bool caretMoved = caret_ != announcedCaret_;
  const bool selectionChanged = (first != last || announcedFirst_ != announcedLast_) &&
                                (first != announcedFirst_ || last != announcedLast_);
  announcedCaret_ = caret_;
  announcedFirst_ = first;
  announcedLast_ = last;
  if (!QAccessible::isActive())
    return;
  if (caretMoved) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(OffsetOf(caret_)));
    QAccessible::updateAccessibility(&moved);
  }
  if (selectionChanged) {
    QAccessibleTextSelectionEvent selection(this, static_cast<int>(OffsetOf(first)),
                                            static_cast<int>(OffsetOf(last)));
    QAccessible::updateAccessibility(&selection);
  }
}

void LineView::MoveCaret(TextPlace to, bool keepAnchor, bool follow) {
  caret_ = to;
  pageY_ = -1;
  if (!keepAnchor)
    anchor_ = to;
  if (follow)
    EnsureCaretVisible();
  SelectionChanged();
}

// Left and Right move as the text is drawn, as the stock box's do: in a right-to-left line Left
// goes on in the text. Past either end of a line, on to the next or previous line in the text.
TextPlace LineView::Moved(TextPlace from, int key, bool byWord) {
  QTextLayout& layout = LayoutOf(from.line);
  const bool rightToLeft = layout.text().isRightToLeft();
  const bool forward = (key == Qt::Key_Right) != rightToLeft;
  int column = from.column;
  if (byWord) {
    column = forward ? layout.nextCursorPosition(column, QTextLayout::SkipWords)
                     : layout.previousCursorPosition(column, QTextLayout::SkipWords);
  } else {
    column = key == Qt::Key_Right ? layout.rightCursorPosition(column)
                                  : layout.leftCursorPosition(column);
  }
  if (column != from.column)
    return TextPlace{from.line, column};
  if (forward)
    return from.line + 1 < LineCount() ? TextPlace{from.line + 1, 0} : from;
  if (from.line == 0)
    return from;
  return TextPlace{from.line - 1, static_cast<int>(LineText(from.line - 1).size())};
}

// `rows` rows down (negative: up) from the row of `from`, at most to the first or last row, at
// the x the caret keeps for row moves.
TextPlace LineView::RowMoved(TextPlace from, int rows) {
  QTextLayout& layout = LayoutOf(from.line);
  const QTextLine row = layout.lineForTextPosition(from.column);
  if (wantedX_ < 0)
    wantedX_ = row.cursorToX(from.column);
  TextPlace at{from.line, row.lineNumber()};  // a line and a row of it
  for (; rows > 0; --rows) {
    if (at.column + 1 < RowCountOf(at.line))
      ++at.column;
    else if (at.line + 1 < LineCount())
      at = TextPlace{at.line + 1, 0};
    else
      break;
  }
  for (; rows < 0; ++rows) {
    if (at.column > 0)
      --at.column;
    else if (at.line > 0)
      at = TextPlace{at.line - 1, RowCountOf(at.line - 1) - 1};
    else
      break;
  }
  const QTextLine target = LayoutOf(at.line).lineAt(at.column);
  return TextPlace{at.line, target.xToCursor(wantedX_)};
}

// A page key as the stock box's: the view moves down by the rows it shows whole, or up by its
// height in rows, but not down where the rest of the text shows whole already. The rows moved
// (negative: up), or none when that last page is shown.
std::optional<int> LineView::PageScrolled(bool down) {
  if (!down)
    return ScrollRows(-VisibleRows());
  const qreal shown = viewport()->height() - TopMargin();
  const int shownWhole = static_cast<int>(shown / rowHeight_);
  if (RowsFromTop(shownWhole) * rowHeight_ + margin_ <= shown)
    return std::nullopt;
  return ScrollRows(shownWhole);
}

// The caret goes to the row at its place in the view after the page: down, the first whose top
// is not above the caret's was (so the top margin that scrolls away takes it a row further); up,
// the last whose top is not below it; at least a row. That place is kept over the page moves
// that follow, as the stock box keeps it. On the first page, or on the last, the caret goes to
// the first or last row instead.
TextPlace LineView::PageMoved(bool down) {
  EnsureCaretVisible();
  const int caretRow = RowsFromTopTo(caret_);
  const qreal caretY = pageY_ >= 0 ? pageY_ : TopMargin() + caretRow * rowHeight_;
  keptPageY_ = caretY;
  if (!down && topLine_ == 0 && topRow_ == 0)
    return RowMoved(caret_, -INT_MAX);
  const std::optional<int> scrolled = PageScrolled(down);
  if (!scrolled)
    return RowMoved(caret_, INT_MAX);
  const qreal rowsThere = (caretY - TopMargin()) / rowHeight_;
  if (down)
    return RowMoved(caret_,
                    std::max(1, *scrolled + static_cast<int>(std::ceil(rowsThere)) - caretRow));
  return RowMoved(caret_,
                  std::min(-1, *scrolled + static_cast<int>(std::floor(rowsThere)) - caretRow));
}

// The row the place is on, as columns: the end of a row that wraps at a space stands before that
// space, so that it is still on the row.
std::pair<int, int> LineView::RowAround(TextPlace place) {
  QTextLayout& layout = LayoutOf(place.line);
  const QTextLine row = layout.lineForTextPosition(place.column);
  const int start = row.textStart();
  int end = start + row.textLength();
  if (row.lineNumber() + 1 < layout.lineCount() && end > start &&
      layout.text().at(end - 1).isSpace()) {
    --end;
  }
  return {start, end};
}

// ---- geometry -------------------------------------------------------------------------------

QRect LineView::CaretRect() {
  const QRect character = CharacterRect(caret_);
  return QRect(character.topLeft(), QSize(1, character.height()));
}

template <typename Visit>
void LineView::ForEachShownLine(Visit visit) {
  qreal top = TopMargin() - topRow_ * rowHeight_;
  for (qsizetype line = topLine_; line < LineCount(); ++line) {
    QTextLayout& layout = LayoutOf(line);
    if (!visit(line, layout, top))
      return;
    top += layout.lineCount() * rowHeight_;
  }
}

TextPlace LineView::PlaceAtPoint(QPoint point) {
  TextPlace place = End();
  ForEachShownLine([&](qsizetype line, QTextLayout& layout, qreal top) {
    if (point.y() >= top + layout.lineCount() * rowHeight_ && line + 1 < LineCount())
      return true;
    const int row = std::clamp(static_cast<int>(std::floor((point.y() - top) / rowHeight_)), 0,
                               layout.lineCount() - 1);
    place = TextPlace{line, layout.lineAt(row).xToCursor(point.x() - margin_)};
    return false;
  });
  return place;
}

QRect LineView::CharacterRect(TextPlace place) {
  QRect rect;
  ForEachShownLine([&](qsizetype line, QTextLayout& layout, qreal top) {
    if (top >= viewport()->height())
      return false;
    if (line != place.line)
      return true;
    const QTextLine row = layout.lineForTextPosition(place.column);
    if (row.isValid()) {
      const qreal x = row.cursorToX(place.column);
      const int next = layout.nextCursorPosition(place.column);
      const qreal right = next > place.column ? row.cursorToX(next) : x + 1;
      rect = QRectF(margin_ + x, top + row.y(), right - x, rowHeight_).toAlignedRect();
    }
    return false;
  });
  return rect;
}

// ---- copying --------------------------------------------------------------------------------

QString LineView::TextBetween(TextPlace first, TextPlace last) const {
  if (last <= first)
    return {};
  const std::string_view firstLine = LineBytes(first.line);
  const std::string_view lastLine = LineBytes(last.line);
  if (ascii_) {  // columns are bytes: one piece of the buffer, its breaks in it
    const char* from = firstLine.data() + first.column;
    return FromUtf8(
        std::string_view(from, static_cast<std::size_t>(lastLine.data() + last.column - from)));
  }
  // Columns in UTF-16 units, which may fall inside a pair: the ends are cut in UTF-16.
  if (first.line == last.line)
    return LineText(first.line).mid(first.column, last.column - first.column);
  const char* const breakAfterFirst = firstLine.data() + firstLine.size();
  const std::string_view between(breakAfterFirst,
                                 static_cast<std::size_t>(lastLine.data() - breakAfterFirst));
  return LineText(first.line).mid(first.column) + FromUtf8(between) +
         LineText(last.line).left(last.column);
}

QString LineView::SelectedText() const {
  return TextBetween(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

// Plain text only: the boxes hold plain text, and nothing else is offered.
QMimeData* LineView::MimeDataOfSelection() const {
  auto* copied = new QMimeData;
  copied->setText(SelectedText());
  return copied;
}

void LineView::Copy() const {
  if (anchor_ != caret_)
    QApplication::clipboard()->setMimeData(MimeDataOfSelection());
}

// The read-only stock box's menu: Copy and Select All, in Qt's own translated texts.
QMenu* LineView::CreateContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const auto withShortcut = [](const char* text, QKeySequence::StandardKey key) {
    QString entry = QCoreApplication::translate("QWidgetTextControl", text);
    const QKeySequence shortcut(key);
    if (!shortcut.isEmpty())
      entry += u'\t' + shortcut.toString(QKeySequence::NativeText);
    return entry;
  };
  QAction* copy = menu->addAction(withShortcut("&Copy", QKeySequence::Copy));
  copy->setEnabled(anchor_ != caret_);
  connect(copy, &QAction::triggered, this, [this] { Copy(); });
  menu->addSeparator();
  QAction* all = menu->addAction(withShortcut("Select All", QKeySequence::SelectAll));
  all->setEnabled(!text_.empty());
  connect(all, &QAction::triggered, this, [this] { SelectAll(); });
  return menu;
}

// Where the caret is, in the view's own coordinates: the window opens the menu of the Menu key
// there, and an input method would place itself by it.
QVariant LineView::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query != Qt::ImCursorRectangle)
    return QAbstractScrollArea::inputMethodQuery(query);
  // Lines are laid out as they are first asked for, which changes no text or place.
  const QRect caret = const_cast<LineView*>(this)->CaretRect();  // NOLINT
  return QRect(viewport()->mapTo(this, caret.topLeft()), caret.size());
}

void LineView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// ---- offsets for screen readers -------------------------------------------------------------

qsizetype LineView::CharacterCount() const {
  if (ascii_)
    return static_cast<qsizetype>(text_.size());
  if (characterCount_ < 0)
    characterCount_ = toPlainText().size();
  return characterCount_;
}

qsizetype LineView::OffsetOf(TextPlace place) const {
  if (ascii_)
    return (place.line == 0 ? 0
                            : qsizetype{breaks_[static_cast<std::size_t>(place.line - 1)]} + 1) +
           place.column;
  qsizetype offset = 0;
  for (qsizetype line = 0; line < place.line; ++line)
    offset += LineText(line).size() + 1;
  return offset + place.column;
}

TextPlace LineView::PlaceAt(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, CharacterCount());
  if (ascii_) {
    const auto line = std::lower_bound(breaks_.begin(), breaks_.end(), offset) - breaks_.begin();
    const qsizetype start = line == 0 ? 0 : breaks_[static_cast<std::size_t>(line - 1)] + 1;
    return TextPlace{line, static_cast<int>(offset - start)};
  }
  for (qsizetype line = 0;; ++line) {
    const qsizetype length = LineText(line).size();
    if (offset <= length || line + 1 == LineCount())
      return TextPlace{line, static_cast<int>(std::min(offset, length))};
    offset -= length + 1;
  }
}

}  // namespace tf
