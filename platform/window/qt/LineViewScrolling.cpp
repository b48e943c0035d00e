// The line view's scrolling, as the stock read-only box scrolls: by rows, to keep the caret in
// view, by the wheel and by the scroll bar a policy may show.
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
#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/window/qt/TextBoxLayout.h"

namespace tf {

// ---- scrolling ------------------------------------------------------------------------------

// The scroll bar (when a policy shows one) goes by rows, as the stock box's does, counting each
// line it has not laid out as one row: a million lines need no layout for it, and each row it
// finds is counted from then on. Its end shows the last scroll page, whose lines it lays out.
void LineView::UpdateScrollBar() {
  scrollBarLater_ = false;
  syncingScrollBar_ = true;
  const int page = ScrollPageRows();
  int rowsAtTheEnd = 0;
  for (qsizetype line = LineCount() - 1; line >= 0 && rowsAtTheEnd < page; --line)
    rowsAtTheEnd += RowCountOf(line);
  rowsAtTheEnd = std::min(rowsAtTheEnd, page);
  const auto asInt = [](std::uint64_t rows) {
    return static_cast<int>(std::min<std::uint64_t>(rows, INT_MAX));
  };
  QScrollBar& bar = *verticalScrollBar();
  bar.setRange(0, asInt(knownRows_.Total() - static_cast<std::uint64_t>(rowsAtTheEnd)));
  bar.setPageStep(rowsAtTheEnd);
  bar.setValue(asInt(knownRows_.FirstRowOf(static_cast<std::size_t>(topLine_)) +
                     static_cast<std::uint64_t>(topRow_)));
  syncingScrollBar_ = false;
}

void LineView::ScrollBarLater() {
  if (scrollBarLater_ || syncingScrollBar_)
    return;
  scrollBarLater_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (scrollBarLater_)
          UpdateScrollBar();
      },
      Qt::QueuedConnection);
}

void LineView::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (syncingScrollBar_)
    return;
  const auto [line, row] =
      knownRows_.LineOfRow(static_cast<std::uint64_t>(verticalScrollBar()->value()));
  topLine_ = static_cast<qsizetype>(line);
  topRow_ = static_cast<int>(
      std::min<std::uint64_t>(row, static_cast<std::uint64_t>(RowCountOf(topLine_) - 1)));
  TopMoved();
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
  const int moved = MoveTop(rows);
  if (moved != 0)
    TopMoved();
  return moved;
}

int LineView::MoveTop(int rows) {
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
  return moved;
}

// The stock box scrolls its text by whole pixels, toward zero, toward the top row's nominal place
// (the text area's top at the bottom of the text of the row above it, which is a fraction of a
// pixel above that row's top where the row's height was rounded up), and keeps what it could not
// scroll: a top row inside a wrapped line is drawn that fraction lower.
qreal LineView::NominalTop(TextPlace lineAndRow) {
  if (lineAndRow.column > 0)
    return LayoutOf(lineAndRow.line).lineAt(lineAndRow.column - 1).naturalTextRect().bottom();
  return lineAndRow.line == 0 ? -margin_ : 0;
}

void LineView::TopMoved() {
  const TextPlace top{topLine_, topRow_};
  if (top != settledTop_) {
    // Less the whole rows between the two lines, which leave the fraction as it is: the scroll
    // is up (positive) when the new top is above the old one.
    const qreal moved = NominalTop(settledTop_) + fraction_ - NominalTop(top);
    fraction_ = top > settledTop_ ? moved - std::ceil(moved) : moved - std::floor(moved);
    settledTop_ = top;
  }
  UpdateScrollBar();
  viewport()->update();
}

void LineView::ForgetTheFraction() {
  settledTop_ = TextPlace{topLine_, topRow_};
  fraction_ = 0;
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
    MoveTop(-(VisibleRows() - 1));
  }
  TopMoved();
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

}  // namespace tf
