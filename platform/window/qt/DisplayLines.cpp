// Qt side of a text box's display lines: the box's rows, walked over QPlainTextEdit's own text
// layout once per command into the shared display lines, and appended lines inserted in one
// edit outside the undo history.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cassert>
#include <climits>

#include "platform/window/StdCtrls.h"
#include "platform/window/qt/QtBackend.h"

namespace tf {

namespace {

// A hidden widget gets its resize events only when it is first shown, and until then the
// box's text layout keeps a stale width: the box lays its text out when its viewport gets a
// resize event, not when the box itself does. The rows must come from the real width also
// before the window is shown, so the pending resizes of both are delivered now; Qt sends them
// again at show time, which changes nothing.
// `sentViewportSize` keeps the size last delivered to the viewport, since every delivery of a
// new width lays the whole text out again.
void DeliverPendingResizes(QPlainTextEdit& edit, QSize& sentViewportSize) {
  edit.ensurePolished();
  if (edit.testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent resize(edit.size(), QSize());
    QCoreApplication::sendEvent(&edit, &resize);
  }
  QWidget& viewport = *edit.viewport();
  if (viewport.testAttribute(Qt::WA_PendingResizeEvent) && viewport.size() != sentViewportSize) {
    QResizeEvent resize(viewport.size(), sentViewportSize);
    QCoreApplication::sendEvent(&viewport, &resize);
    sentViewportSize = viewport.size();
  }
}

// The one-row test for the box's font and row width: the box lays its text out at its
// viewport's width, less both document margins. Widths the test does not model leave it the
// test that nothing fits, so every block is laid out.
OneRowTest OneRowTestFor(const QTextDocument& document, int viewportWidth) {
  const QFont font = document.defaultFont();
  const QTextOption option = document.defaultTextOption();
  if (font.letterSpacing() != 0 || font.wordSpacing() != 0 || document.useDesignMetrics() ||
      (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)) {
    return {};
  }
  const QFontMetricsF metrics(font);
  OneRowTest::Advances advances{};
  for (std::size_t c = 0; c < advances.size(); ++c)
    advances[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(OneRowTest::kFirst + c)));
  const qreal width = viewportWidth > 0 ? viewportWidth : INT_MAX;
  return {advances, width - 2 * document.documentMargin()};
}

std::u16string_view Utf16(QStringView text) {
  return {text.utf16(), static_cast<std::size_t>(text.size())};
}

}  // namespace

TMemoLines::Impl::Impl(TControl::Impl& box) : edit_(static_cast<QPlainTextEdit&>(box.Widget())) {
  contentsChanged_ = QObject::connect(edit_.document(), &QTextDocument::contentsChange,
                                      [this](int, int, int) { rowsValid_ = false; });
}

TMemoLines::Impl::~Impl() {
  QObject::disconnect(contentsChanged_);
}

bool TMemoLines::Impl::RowIndexIsCurrent() const {
  // The box lays its text out at its viewport's width.
  return rowsValid_ && edit_.viewport()->width() == rowsWidth_ &&
         edit_.document()->defaultFont() == rowsFont_;
}

void TMemoLines::Impl::EnsureRowIndex() {
  DeliverPendingResizes(edit_, sentViewportSize_);
  if (!RowIndexIsCurrent()) {
    BuildRowIndex();
  }
}

// Qt lays plain text out lazily, block by block as it is scrolled into view, so its own line
// counts are wrong until every block has been laid out. One pass finds each block's rows at
// the box's width, laying out every block that might wrap, and records each row as Line() will
// return it; count and fetch then answer from the index. The rows are read from one copy of the
// document's text, taken in a single pass since asking a block for its text walks the
// document's tree each time, and that copy is let go once the index is built: the index keeps
// one byte a character of typed numbers, where the copy takes two and its separators.
void TMemoLines::Impl::BuildRowIndex() {
  QTextDocument& document = *edit_.document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document.documentLayout());
  assert(layout != nullptr && "a QPlainTextEdit always has a plain text layout");
  const OneRowTest oneRow = OneRowTestFor(document, edit_.viewport()->width());
  const QString text = document.toRawText();  // the blocks in order, each followed by its separator
  const auto blocks = static_cast<std::size_t>(document.blockCount());
  const auto characters = static_cast<std::size_t>(text.size());
  rows_.Clear();
  // As much as the blocks' characters when every row is ASCII and none is cut, the usual case.
  rows_.Reserve(characters - std::min(blocks, characters), blocks);
  qsizetype position = 0;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    const int length = block.length() - 1;  // without the separator
    assert(position + length <= text.size());
    const QStringView blockText = QStringView(text).mid(position, length);
    if (oneRow.Fits(Utf16(blockText))) {
      rows_.Add(Utf16(blockText));
    } else {
      layout->blockBoundingRect(block);  // lays the block out unless it already is
      const QTextLayout& rows = *block.layout();
      for (int i = 0; i < rows.lineCount(); ++i) {
        const QTextLine row = rows.lineAt(i);
        rows_.Add(Utf16(blockText.mid(row.textStart(), row.textLength())));
      }
    }
    position += length + 1;
  }
  rowsValid_ = true;
  rowsWidth_ = edit_.viewport()->width();
  rowsFont_ = document.defaultFont();
}

std::int64_t TMemoLines::Impl::Count() {
  EnsureRowIndex();
  return rows_.Count();
}

std::string_view TMemoLines::Impl::Line(std::int64_t index) {
  if (!rowsValid_)
    EnsureRowIndex();
  return rows_.Line(index);
}

void TMemoLines::Impl::Clear() {
  edit_.clear();
}

// One edit for all of `lines`. Qt cannot leave an insertion out of a document's undo history
// except by switching the history off, which also empties it; the box keeps no history across
// an append.
void TMemoLines::Impl::InsertAtEnd(std::string_view lines) {
  // Listed numbers are ASCII, which goes in as Latin-1 without a conversion of its own.
  const auto size = static_cast<qsizetype>(lines.size());
  const bool ascii = std::all_of(lines.begin(), lines.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const QString text =
      ascii ? QString::fromLatin1(lines.data(), size) : QString::fromUtf8(lines.data(), size);
  QTextDocument& document = *edit_.document();
  const bool undoWasOn = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  cursor.insertText(text);
  cursor.endEditBlock();
  document.setUndoRedoEnabled(undoWasOn);
}

}  // namespace tf
