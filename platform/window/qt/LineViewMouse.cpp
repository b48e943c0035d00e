// The line view's mouse, as the stock read-only box's: a click places the caret, Shift extends,
// a drag selects by characters, after a double click by words and after a triple click by
// lines; a drag held out of the view scrolls it on a timer; a press in the selection drags the
// selection out as plain text. Only a drag let go while the timer scrolls, and a line-wise drag
// within its first line, bring the caret into view.
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/window/qt/LineView.h"

namespace tf {

std::pair<int, int> WordAround(const QString& line, int column) {
  QTextDocument document(line);  // one block: a line has no break
  QTextCursor cursor(&document);
  cursor.setPosition(column);
  cursor.movePosition(QTextCursor::StartOfWord);
  const int start = cursor.position();
  cursor.movePosition(QTextCursor::EndOfWord);
  return {start, cursor.position()};
}

// The start of the next line, or the end of the last: a selected line holds its break.
TextPlace LineView::AfterLine(qsizetype line) const {
  return line + 1 < LineCount() ? TextPlace{line + 1, 0} : End();
}

void LineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint point = event->position().toPoint();
  const TextPlace place = PlaceAtPoint(point);
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  wantedX_ = -1;
  selecting_ = Selecting::Characters;
  if (tripleClick_.isActive() &&
      (point - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
    tripleClick_.stop();
    selecting_ = Selecting::Lines;
    firstPieceStart_ = TextPlace{place.line, 0};
    firstPieceEnd_ = AfterLine(place.line);
    anchor_ = firstPieceStart_;
    MoveCaret(firstPieceEnd_, true, false);
    return;
  }
  if (!shift && anchor_ != caret_ && std::min(anchor_, caret_) <= place &&
      place < std::max(anchor_, caret_)) {
    dragStart_ = point;  // the selection may be dragged out; a release places the caret
    return;
  }
  MoveCaret(place, shift, false);
}

void LineView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) == 0)
    return;
  const QPoint point = event->position().toPoint();
  if (dragStart_) {
    if ((point - *dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
      dragStart_.reset();
      auto* drag = new QDrag(this);
      drag->setMimeData(MimeDataOfSelection());
      drag->exec(Qt::CopyAction);  // read-only: the text is copied, never moved
    }
    return;
  }
  if (event->source() == Qt::MouseEventNotSynthesized) {
    if (viewport()->rect().contains(point))
      autoScroll_.stop();
    else if (!autoScroll_.isActive())
      autoScroll_.start(100, this);
  }
  SelectTo(point);
}

void LineView::SelectTo(QPoint point) {
  TextPlace place = PlaceAtPoint(point);
  switch (selecting_) {
    case Selecting::Characters:
      break;
    // Words and lines: the first piece stays whole, and the selection grows by whole pieces
    // either way from it.
    case Selecting::Words: {
      const auto [start, end] = WordAround(LineText(place.line), place.column);
      if (place < firstPieceStart_) {
        anchor_ = firstPieceEnd_;
        place.column = start;
      } else {
        anchor_ = firstPieceStart_;
        place = std::max(firstPieceEnd_, TextPlace{place.line, end});
      }
      break;
    }
    case Selecting::Lines:
      // Within the first line the stock box sets that line's selection again, which brings the
      // caret at its end into view.
      if (firstPieceStart_ <= place && place <= firstPieceEnd_) {
        anchor_ = firstPieceStart_;
        MoveCaret(firstPieceEnd_, true);
        return;
      }
      if (place < firstPieceStart_) {
        anchor_ = firstPieceEnd_;
        place.column = 0;
      } else {
        anchor_ = firstPieceStart_;
        place = std::max(firstPieceEnd_, AfterLine(place.line));
      }
      break;
  }
  MoveCaret(place, true, false);
}

// While the button is held out of the view, a row a step, the faster the further out, as the
// stock box's scroll area does it; the selection follows the mouse where it stands.
void LineView::AutoScroll() {
  const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
  SelectTo(point);
  const QRect visible = viewport()->rect();
  const int beyondY =
      std::max(point.y() - visible.top(), visible.bottom() - point.y()) - visible.height();
  const int beyondX =
      std::max(point.x() - visible.left(), visible.right() - point.x()) - visible.width();
  const int beyond = std::max(beyondX, beyondY);
  if (beyond < 0)
    return;
  const int step = std::max(beyond, 7);
  autoScroll_.start(4900 / (step * step), this);
  if (beyondY > 0)
    ScrollRows(point.y() < visible.center().y() ? -1 : 1);
}

void LineView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  // A drag let go out of the view brings the caret into view, as the stock box's does: the only
  // mouse selection that scrolls to the caret.
  if (autoScroll_.isActive() && event->source() == Qt::MouseEventNotSynthesized) {
    autoScroll_.stop();
    EnsureCaretVisible();
  }
  autoScroll_.stop();
  if (dragStart_) {
    dragStart_.reset();
    MoveCaret(PlaceAtPoint(event->position().toPoint()), false, false);
  }
  OfferSelection();
}

void LineView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const TextPlace place = PlaceAtPoint(event->position().toPoint());
  const auto [start, end] = WordAround(LineText(place.line), place.column);
  firstPieceStart_ = TextPlace{place.line, start};
  firstPieceEnd_ = TextPlace{place.line, end};
  selecting_ = Selecting::Words;
  dragStart_.reset();
  anchor_ = firstPieceStart_;
  MoveCaret(firstPieceEnd_, true, false);
  doubleClickPoint_ = event->position().toPoint();
  tripleClick_.start(QApplication::doubleClickInterval(), this);
}

}  // namespace tf
