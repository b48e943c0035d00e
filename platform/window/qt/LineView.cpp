// The read-only line view: its text, its rows (the stock text box's own, from QTextLayout with
// the same text option, margin, width and font, computed only for the lines it shows and kept
// until the width or font changes), painting and where each place is drawn. Its scrolling,
// caret, keys, mouse, copies and screen-reader interface are in the LineView*.cpp beside it.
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

#include "platform/window/LineBreaks.h"
#include "platform/window/Utf16.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/window/qt/TextBoxLayout.h"

namespace tf {

namespace {

QString FromUtf8(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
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
  return store_.Line(static_cast<std::size_t>(line));
}

QString LineView::LineText(qsizetype line) const {
  return FromUtf8(LineBytes(line));
}

QString LineView::toPlainText() const {
  return FromUtf8(store_.Text());
}

void LineView::setPlainText(const QString& text) {
  Clear();
  std::string utf8;
  AppendUtf8(WithBoxBreaks(text), utf8);
  store_.Append(utf8);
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
  const qsizetype oldLastLine = LineCount() - 1;
  const qsizetype oldCount = QAccessible::isActive() ? CharacterCount() : 0;
  const TextPlace oldEnd = End();
  store_.Append(lines);
  // The last line of the old text has grown, and its rows with it.
  cache_.erase(oldLastLine);
  knownRows_.Forget(static_cast<std::size_t>(oldLastLine));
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

void LineView::Clear() {
  if (QAccessible::isActive() && !store_.Text().empty()) {
    QAccessibleTextRemoveEvent removed(this, 0, toPlainText());
    QAccessible::updateAccessibility(&removed);
  }
  store_.Clear();
  cache_.clear();
  knownRows_.Reset(1);
  topLine_ = 0;
  topRow_ = 0;
  ForgetTheFraction();
  anchor_ = caret_ = announcedCaret_ = announcedFirst_ = announcedLast_ = TextPlace{};
  TextChanged();
}

void LineView::TextChanged() {
  ++revision_;
  knownRows_.Grow(static_cast<std::size_t>(LineCount()));
  characterCount_ = -1;
  const qsizetype last = LineCount() - 1;
  anchor_ = Clamped(anchor_);
  caret_ = Clamped(caret_);
  if (topLine_ > last) {
    topLine_ = last;
    topRow_ = 0;
    ForgetTheFraction();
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
  knownRows_.Reset(static_cast<std::size_t>(LineCount()));
  oneRow_ = OneRowTestFor(font(), option_, false, TextLayoutWidth(laidOutWidth_, margin_));
  QTextLayout probe(QStringLiteral("0"), font(), viewport());
  probe.beginLayout();
  QTextLine row = probe.createLine();
  row.setLeadingIncluded(true);
  probe.endLayout();
  rowHeight_ = std::max<qreal>(1, row.height());
  topRow_ = 0;  // the top line's rows are others now
  ForgetTheFraction();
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
  const qreal width = TextLayoutWidth(laidOutWidth_, margin_);
  layout.beginLayout();
  // Each row as high as its own fonts need, as the stock box stacks them: a row in a fallback
  // font may be higher than a row of digits.
  qreal y = 0;
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLeadingIncluded(true);
    row.setLineWidth(width);
    row.setPosition(QPointF(0, y));
    y += row.height();
    if (row.leading() < 0)
      y += std::ceil(row.leading());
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
  if (knownRows_.Set(static_cast<std::size_t>(line),
                     static_cast<std::uint32_t>(laidOut.lineCount())))
    ScrollBarLater();
  return laidOut;
}

qreal LineView::HeightOf(const QTextLayout& layout) {
  const QTextLine last = layout.lineAt(layout.lineCount() - 1);
  return last.y() + last.height();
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

// ---- painting -------------------------------------------------------------------------------

void LineView::paintEvent(QPaintEvent* event) {
  FollowWidthAndFont();
  QPainter painter(viewport());
  // The text in the colours of the box's state; the selection in the active ones, or the
  // inactive ones while the box has not the focus (disabled too), as the stock box draws it. The
  // form makes the inactive ones the background's, which hides it.
  const QPalette::ColorGroup selection = focused_ ? QPalette::Active : QPalette::Inactive;
  const QPalette& colours = palette();
  painter.setPen(colours.color(isEnabled() ? selection : QPalette::Disabled, QPalette::Text));
  QTextCharFormat selected;
  selected.setBackground(colours.brush(selection, QPalette::Highlight));
  selected.setForeground(colours.brush(selection, QPalette::HighlightedText));
  const TextPlace first = std::min(anchor_, caret_);
  const TextPlace last = std::max(anchor_, caret_);
  const QRect clip = event->rect();
  ForEachShownLine([&](qsizetype line, QTextLayout& layout, qreal top) {
    if (top >= viewport()->height())
      return false;
    if (top + HeightOf(layout) >= clip.top()) {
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

// ---- geometry -------------------------------------------------------------------------------

QRect LineView::CaretRect() {
  const QRect character = CharacterRect(caret_);
  return QRect(character.topLeft(), QSize(1, character.height()));
}

template <typename Visit>
void LineView::ForEachShownLine(Visit visit) {
  qreal top = -TopOffset();
  for (qsizetype line = topLine_; line < LineCount(); ++line) {
    QTextLayout& layout = LayoutOf(line);
    if (!visit(line, layout, top))
      return;
    top += HeightOf(layout);
  }
}

TextPlace LineView::PlaceAtPoint(QPoint point) {
  TextPlace place = End();
  ForEachShownLine([&](qsizetype line, QTextLayout& layout, qreal top) {
    if (point.y() >= top + HeightOf(layout) && line + 1 < LineCount())
      return true;
    int row = 0;
    while (row + 1 < layout.lineCount() && point.y() >= top + layout.lineAt(row + 1).y())
      ++row;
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
      rect = QRectF(margin_ + x, top + row.y(), right - x, row.height()).toAlignedRect();
    }
    return false;
  });
  return rect;
}

}  // namespace tf
