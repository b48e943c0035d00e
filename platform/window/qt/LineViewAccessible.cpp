// What a screen reader reads of the line view: a read-only text box with a text interface and
// an editable-text one that refuses every edit. Pieces (characters, words, sentences, screen
// rows, paragraphs) are found within the one line an offset is on, by the toolkit's own rules,
// so that no query walks the whole text.
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "platform/window/qt/LineView.h"

namespace tf {

namespace {

using Span = std::pair<qsizetype, qsizetype>;  // [start, end) offsets

// The sentence around `column` of a line, by the toolkit's sentence rule within the line.
std::pair<int, int> SentenceAround(const QString& line, int column) {
  QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, line);
  sentences.setPosition(column);
  int start = column;
  if (!(sentences.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
    const qsizetype before = sentences.toPreviousBoundary();
    start = before >= 0 ? static_cast<int>(before) : 0;
  }
  const qsizetype after = sentences.toNextBoundary();
  return {start, after >= 0 ? static_cast<int>(after) : static_cast<int>(line.size())};
}

int NextGrapheme(const QString& line, int column) {
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
  graphemes.setPosition(column);
  const qsizetype next = graphemes.toNextBoundary();
  return next > column ? static_cast<int>(next) : column + 1;
}

class AccessibleLineView : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  explicit AccessibleLineView(LineView* view)
      : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }
  QString text(QAccessible::Text which) const override {
    if (which == QAccessible::Value)
      return View().toPlainText();
    return QAccessibleWidget::text(which);
  }

  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (index != 0 || View().Anchor() == View().Caret())
      return;
    *startOffset = static_cast<int>(View().OffsetOf(std::min(View().Anchor(), View().Caret())));
    *endOffset = static_cast<int>(View().OffsetOf(std::max(View().Anchor(), View().Caret())));
  }
  int selectionCount() const override { return View().Anchor() == View().Caret() ? 0 : 1; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int index) override {
    if (index == 0)
      View().SetSelection(View().Caret(), View().Caret());
  }
  void setSelection(int index, int startOffset, int endOffset) override {
    if (index == 0)
      View().SetSelection(View().PlaceAt(startOffset), View().PlaceAt(endOffset));
  }
  int cursorPosition() const override { return static_cast<int>(View().OffsetOf(View().Caret())); }
  void setCursorPosition(int position) override {
    const TextPlace place = View().PlaceAt(position);
    View().SetSelection(place, place);
  }
  QString text(int startOffset, int endOffset) const override {
    return View().TextBetween(View().PlaceAt(startOffset), View().PlaceAt(endOffset));
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                       int* endOffset) const override {
    if (!Valid(offset))
      return Invalid(startOffset, endOffset);
    return Answer(PieceAt(offset, type), startOffset, endOffset);
  }
  // The piece that ends where the one at `offset` starts, or before; nothing before the first.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                           int* endOffset) const override {
    if (!Valid(offset))
      return Invalid(startOffset, endOffset);
    const Span at = PieceAt(offset, type);
    if (at.first == 0)
      return Answer({0, 0}, startOffset, endOffset);
    return Answer(PieceAt(at.first - 1, type), startOffset, endOffset);
  }
  // The first piece that starts where the one at `offset` ends, or after: the place just past a
  // word is still in that word, and the space that ends a wrapped row in that row.
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                          int* endOffset) const override {
    if (!Valid(offset))
      return Invalid(startOffset, endOffset);
    const Span at = PieceAt(offset, type);
    const qsizetype count = View().CharacterCount();
    for (qsizetype from = at.second; from <= count; ++from) {
      const Span next = PieceAt(from, type);
      if (next.first >= at.second && next != at)
        return Answer(next, startOffset, endOffset);
    }
    return Answer({count, count}, startOffset, endOffset);
  }
  int characterCount() const override { return static_cast<int>(View().CharacterCount()); }
  QRect characterRect(int offset) const override {
    const QRect rect = View().CharacterRect(View().PlaceAt(offset));
    return rect.isEmpty() ? QRect()
                          : QRect(View().viewport()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = View().viewport()->mapFromGlobal(point);
    if (!View().viewport()->rect().contains(local))
      return -1;
    return static_cast<int>(View().OffsetOf(View().PlaceAtPoint(local)));
  }
  void scrollToSubstring(int startIndex, int /*endIndex*/) override {
    const TextPlace place = View().PlaceAt(startIndex);
    View().SetSelection(place, place);
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

  // Read-only: every edit is refused.
  void deleteText(int /*startOffset*/, int /*endOffset*/) override {}
  void insertText(int /*offset*/, const QString& /*text*/) override {}
  void replaceText(int /*startOffset*/, int /*endOffset*/, const QString& /*text*/) override {}

 private:
  LineView& View() const { return *static_cast<LineView*>(widget()); }
  bool Valid(int offset) const { return offset >= 0 && offset <= View().CharacterCount(); }
  static QString Invalid(int* startOffset, int* endOffset) {
    *startOffset = *endOffset = -1;
    return {};
  }
  QString Answer(Span piece, int* startOffset, int* endOffset) const {
    *startOffset = static_cast<int>(piece.first);
    *endOffset = static_cast<int>(piece.second);
    return text(*startOffset, *endOffset);
  }

  // The piece of `type` that holds `offset`, as the stock box's cursor finds it. Every piece
  // but a character one stays within a line: a line break is a character, and no part of a
  // word, sentence, row or paragraph.
  Span PieceAt(qsizetype offset, QAccessible::TextBoundaryType type) const {
    const qsizetype count = View().CharacterCount();
    const TextPlace place = View().PlaceAt(offset);
    const qsizetype lineStart = offset - place.column;
    const QString line = View().LineText(place.line);
    const auto length = static_cast<int>(line.size());
    const auto inLine = [lineStart](std::pair<int, int> columns) {
      return Span{lineStart + columns.first, lineStart + columns.second};
    };
    switch (type) {
      case QAccessible::CharBoundary:
        if (place.column == length)
          return {offset, std::min(offset + 1, count)};
        return inLine({place.column, NextGrapheme(line, place.column)});
      case QAccessible::WordBoundary:
        return inLine(WordAround(line, place.column));
      case QAccessible::SentenceBoundary:
        return inLine(SentenceAround(line, place.column));
      case QAccessible::LineBoundary:
        return inLine(View().RowAround(place));
      case QAccessible::ParagraphBoundary:
        return inLine({0, length});
      case QAccessible::NoBoundary:
        break;
    }
    return {0, count};
  }
};

}  // namespace

QAccessibleInterface* LineView::AccessibleInterface(const QString& /*className*/, QObject* object) {
  // Qt asks once for each class name of the object's meta-objects; the cast alone decides.
  auto* const view = qobject_cast<LineView*>(object);
  return view != nullptr ? new AccessibleLineView(view) : nullptr;
}

}  // namespace tf
