// The line view's caret and selection: where the caret's motions take it (characters and words in
// the line's direction, rows keeping the caret's x, pages keeping its place in the view) and what
// screen readers are told of them.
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
  OfferSelection();
}

// The X11 selection holds what is selected, as in the stock box.
void LineView::OfferSelection() {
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

// Left and Right move in the text by the line's direction, as the stock box's cursor does: in a
// right-to-left line Left goes on in the text, a left-to-right run in it (a number) included,
// and Right goes back. Past either end of a line, on to the next or previous line in the text.
TextPlace LineView::Moved(TextPlace from, int key, bool byWord) {
  QTextLayout& layout = LayoutOf(from.line);
  const bool rightToLeft = layout.text().isRightToLeft();
  const bool forward = (key == Qt::Key_Right) != rightToLeft;
  int column = from.column;
  if (byWord) {
    column = forward ? layout.nextCursorPosition(column, QTextLayout::SkipWords)
                     : layout.previousCursorPosition(column, QTextLayout::SkipWords);
  } else {
    column = forward ? layout.nextCursorPosition(column) : layout.previousCursorPosition(column);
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

// A page key as the stock box's: the view moves down by the rows it shows whole (each as high as
// it is drawn), or up by its height in rows, but not down where the rest of the text shows whole
// already. The rows moved (negative: up), or none when that last page is shown.
std::optional<int> LineView::PageScrolled(bool down) {
  if (!down)
    return ScrollRows(-VisibleRows());
  // Down to the first row whose text ends below the view, each row as high as it is drawn.
  const qreal bottom = viewport()->height();
  int rows = -topRow_;
  qreal top = -TopOffset();
  for (qsizetype line = topLine_; line < LineCount(); ++line) {
    QTextLayout& layout = LayoutOf(line);
    const bool last = line + 1 == LineCount();
    if (top + HeightOf(layout) + (last ? margin_ : 0) <= bottom) {
      if (last)
        return std::nullopt;
      rows += layout.lineCount();
      top += HeightOf(layout);
      continue;
    }
    int row = 0;
    while (row + 1 < layout.lineCount() &&
           top + layout.lineAt(row).naturalTextRect().bottom() <= bottom)
      ++row;
    return ScrollRows(rows + row);
  }
  return std::nullopt;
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

}  // namespace tf
