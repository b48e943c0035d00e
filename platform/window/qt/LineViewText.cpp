// The line view's text as others take it: copies and the X11 selection (plain text only), the
// context menu, and offsets in UTF-16 units for screen readers.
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

namespace {

QString FromUtf8(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// ---- copying --------------------------------------------------------------------------------

QString LineView::TextBetween(TextPlace first, TextPlace last) const {
  if (last <= first)
    return {};
  const std::string_view firstLine = LineBytes(first.line);
  const std::string_view lastLine = LineBytes(last.line);
  if (store_.Ascii()) {  // columns are bytes: one piece of the buffer, its breaks in it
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
  all->setEnabled(!store_.Text().empty());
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
  if (store_.Ascii())
    return static_cast<qsizetype>(store_.Text().size());
  if (characterCount_ < 0)
    characterCount_ = toPlainText().size();
  return characterCount_;
}

qsizetype LineView::OffsetOf(TextPlace place) const {
  if (store_.Ascii())
    return static_cast<qsizetype>(store_.LineStart(static_cast<std::size_t>(place.line))) +
           place.column;
  qsizetype offset = 0;
  for (qsizetype line = 0; line < place.line; ++line)
    offset += LineText(line).size() + 1;
  return offset + place.column;
}

TextPlace LineView::PlaceAt(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, CharacterCount());
  if (store_.Ascii()) {
    const std::size_t line = store_.LineAt(static_cast<std::size_t>(offset));
    return TextPlace{static_cast<qsizetype>(line),
                     static_cast<int>(offset - static_cast<qsizetype>(store_.LineStart(line)))};
  }
  for (qsizetype line = 0;; ++line) {
    const qsizetype length = LineText(line).size();
    if (offset <= length || line + 1 == LineCount())
      return TextPlace{line, static_cast<int>(std::min(offset, length))};
    offset -= length + 1;
  }
}

}  // namespace tf
