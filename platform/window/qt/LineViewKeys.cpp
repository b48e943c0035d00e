// The line view's keys, as the stock read-only box takes them: the caret and selection moved by
// a table of the toolkit's standard key sequences, copying and selecting all, and the keys that
// scroll the view without moving the caret. Every other key goes on to the form.
#include <QKeyEvent>
#include <QScrollBar>
#include <climits>

#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"

namespace tf {

namespace {

using Motion = LineView::Motion;

struct KeyMotion {
  QKeySequence::StandardKey move;
  QKeySequence::StandardKey select;  // the same motion, the anchor kept
  Motion motion;
};

constexpr KeyMotion kKeyMotions[] = {
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::CharacterLeft},
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::CharacterRight},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::WordLeft},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::WordRight},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::RowUp},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::RowDown},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::RowStart},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::RowEnd},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Motion::TextStart},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::TextEnd},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::PageUp},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::PageDown},
};

bool IsVertical(Motion motion) {
  return motion == Motion::RowUp || motion == Motion::RowDown || motion == Motion::PageUp ||
         motion == Motion::PageDown;
}

}  // namespace

TextPlace LineView::Moved(Motion motion, bool select) {
  switch (motion) {
    case Motion::CharacterLeft:
    case Motion::CharacterRight:
      // A move without Shift from a selection goes to its end on that side.
      if (!select && anchor_ != caret_) {
        return motion == Motion::CharacterRight ? std::max(anchor_, caret_)
                                                : std::min(anchor_, caret_);
      }
      return Moved(caret_, motion == Motion::CharacterRight ? Qt::Key_Right : Qt::Key_Left, false);
    case Motion::WordLeft:
      return Moved(caret_, Qt::Key_Left, true);
    case Motion::WordRight:
      return Moved(caret_, Qt::Key_Right, true);
    case Motion::RowUp:
      return RowMoved(caret_, -1);
    case Motion::RowDown:
      return RowMoved(caret_, 1);
    case Motion::PageUp:
      return PageMoved(false);
    case Motion::PageDown:
      return PageMoved(true);
    case Motion::RowStart:
      return TextPlace{caret_.line, RowAround(caret_).first};
    case Motion::RowEnd:
      return TextPlace{caret_.line, RowAround(caret_).second};
    case Motion::TextStart:
      return TextPlace{};
    case Motion::TextEnd:
      break;
  }
  return End();
}

void LineView::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (const std::optional<bool> forward = ControlTabDirection(*event)) {
    focusNextPrevChild(*forward);
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  // Space pages the view as a read-only stock box does, Shift+Space back; the caret stays.
  if (event->key() == Qt::Key_Space) {
    PageScrolled(!(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  for (const KeyMotion& key : kKeyMotions) {
    const bool select = event->matches(key.select);
    if (!select && !event->matches(key.move))
      continue;
    if (!IsVertical(key.motion))
      wantedX_ = -1;
    const TextPlace to = Moved(key.motion, select);
    // A row or page move that finds no other row leaves caret and selection as they were.
    if (IsVertical(key.motion) && to.line == caret_.line && RowOf(to) == RowOf(caret_)) {
      if (key.motion == Motion::PageUp || key.motion == Motion::PageDown)
        pageY_ = keptPageY_;
      return;
    }
    MoveCaret(to, select);
    if (key.motion == Motion::PageUp || key.motion == Motion::PageDown)
      pageY_ = keptPageY_;
    if (select)
      OfferSelection();
    return;
  }
  // The arrows with other modifiers (Ctrl+Up, Alt+Down) scroll the view by a row, as in a scroll
  // area; the box has nothing to the side, so Left and Right are taken and do nothing.
  switch (event->key()) {
    case Qt::Key_Up:
      ScrollRows(-1);
      return;
    case Qt::Key_Down:
      ScrollRows(1);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      return;
    default:
      break;
  }
  // Typing, Enter, Escape and every other key: nothing here, so they go on to the form as from
  // the stock read-only box.
  event->ignore();
}

bool LineView::event(QEvent* event) {
  // A key the box moves by is the box's, before any shortcut of the window takes it.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

}  // namespace tf
