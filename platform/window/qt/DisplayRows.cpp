// Qt side of a text box's display lines: the index of display rows over QPlainTextEdit's own text
// layout, built once per command, and the appends collected into one edit outside the undo
// history.
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <array>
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

constexpr qsizetype kFetchedLineRoom = 4096;

// Tells, without laying a block out, that it surely fits one row: every character is printable
// ASCII and the sum of their advances, each with a pixel of room for kerning and rounding, plus
// the widest of them for the last glyph's bearing, stays within the row width the plain text
// layout uses: the box lays its text out at its viewport's width, less both document margins.
// Shaping is by far the dearest part of counting, and most typed lines are short.
class OneRowTest {
 public:
  OneRowTest(const QTextDocument& document, int textWidth) {
    const QFont font = document.defaultFont();
    const QTextOption option = document.defaultTextOption();
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0 || document.useDesignMetrics() ||
        (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)) {
      return;  // widths this test does not model; every block is laid out
    }
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (std::size_t c = 0; c < advances_.size(); ++c) {
      advances_[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(kFirst + c))) + 1;
      widest = std::max(widest, advances_[c]);
    }
    room_ = qreal(textWidth > 0 ? textWidth : INT_MAX) - 2 * document.documentMargin() - widest - 1;
  }

  bool Fits(QStringView text) const {
    qreal width = 0;
    for (const QChar c : text) {
      const char16_t code = c.unicode();
      if (code < kFirst || code > kLast)
        return false;
      width += advances_[code - kFirst];
    }
    return width <= room_;
  }

 private:
  static constexpr char16_t kFirst = u' ';
  static constexpr char16_t kLast = u'~';
  std::array<qreal, kLast - kFirst + 1> advances_{};
  qreal room_ = -1;  // below any sum: nothing fits
};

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
  InsertCollected();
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
  const OneRowTest oneRow(document, edit_.viewport()->width());
  const QString text = document.toRawText();  // the blocks in order, each followed by its separator
  const auto blocks = static_cast<std::size_t>(document.blockCount());
  const auto characters = static_cast<std::size_t>(text.size());
  rowText_.clear();
  rowText_.shrink_to_fit();
  rowEnds_.clear();
  rowEnds_.shrink_to_fit();
  // As much as the blocks' characters when every row is ASCII and none is cut, the usual case.
  rowText_.reserve(characters - std::min(blocks, characters));
  rowEnds_.reserve(blocks);
  qsizetype position = 0;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    const int length = block.length() - 1;  // without the separator
    assert(position + length <= text.size());
    const QStringView blockText = QStringView(text).mid(position, length);
    if (oneRow.Fits(blockText)) {
      AddRow(blockText);
    } else {
      layout->blockBoundingRect(block);  // lays the block out unless it already is
      const QTextLayout& rows = *block.layout();
      for (int i = 0; i < rows.lineCount(); ++i) {
        const QTextLine row = rows.lineAt(i);
        AddRow(blockText.mid(row.textStart(), row.textLength()));
      }
    }
    position += length + 1;
  }
  rowsValid_ = true;
  rowsWidth_ = edit_.viewport()->width();
  rowsFont_ = document.defaultFont();
}

void TMemoLines::Impl::AddRow(QStringView row) {
  if (row.size() > kFetchedLineRoom) {
    // Cut after 4096 characters, never between the two halves of a surrogate pair.
    const bool splitsPair = row.at(kFetchedLineRoom - 1).isHighSurrogate();
    row = row.left(splitsPair ? kFetchedLineRoom - 1 : kFetchedLineRoom);
  }
  // Typed numbers are ASCII, whose UTF-8 is one byte per character: copied without conversion
  // and without a string of their own.
  const bool ascii =
      std::all_of(row.begin(), row.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) {
    const std::size_t start = rowText_.size();
    rowText_.resize(start + static_cast<std::size_t>(row.size()));
    std::transform(row.begin(), row.end(), rowText_.begin() + static_cast<std::ptrdiff_t>(start),
                   [](QChar c) { return static_cast<char>(c.unicode()); });
  } else {
    const QByteArray utf8 = row.toUtf8();
    rowText_.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  rowEnds_.push_back(rowText_.size());
}

std::int64_t TMemoLines::Impl::Count() {
  EnsureRowIndex();
  auto count = static_cast<std::int64_t>(rowEnds_.size());
  // The last display line is not counted when it is empty.
  if (count == 1 ? rowEnds_[0] == 0
                 : count > 1 && rowEnds_[rowEnds_.size() - 1] == rowEnds_[rowEnds_.size() - 2]) {
    --count;
  }
  return count;
}

std::string_view TMemoLines::Impl::Line(std::int64_t index) {
  if (!rowsValid_ || !pendingAppends_.isEmpty()) {
    EnsureRowIndex();
  }
  assert(index >= 0 && index < static_cast<std::int64_t>(rowEnds_.size()));
  const auto row = static_cast<std::size_t>(index);
  const std::size_t start = row == 0 ? 0 : rowEnds_[row - 1];
  return std::string_view(rowText_).substr(start, rowEnds_[row] - start);
}

void TMemoLines::Impl::Clear() {
  pendingAppends_.clear();
  edit_.clear();
}

// The start of display line Count() is always the end of the text: either the last display
// line is empty (the text is empty or ends with a line break) and line Count() is that last
// line, or it is not, and line Count() lies past the last line. So appends are collected and
// inserted at the end.
void TMemoLines::Impl::Collect(std::string_view text) {
  // Listed numbers are ASCII, which goes in as Latin-1 without a string of its own per line.
  const auto size = static_cast<qsizetype>(text.size());
  if (std::all_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    pendingAppends_ += QLatin1StringView(text.data(), size);
  } else {
    pendingAppends_ += QString::fromUtf8(text.data(), size);
  }
  pendingAppends_ += u'\n';
}

// One edit for all collected appends. Qt cannot leave an insertion out of a document's undo
// history except by switching the history off, which also empties it; the box keeps no
// history across an append.
void TMemoLines::Impl::InsertCollected() {
  if (pendingAppends_.isEmpty()) {
    return;
  }
  QTextDocument& document = *edit_.document();
  const bool undoWasOn = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  cursor.insertText(pendingAppends_);
  cursor.endEditBlock();
  document.setUndoRedoEnabled(undoWasOn);
  pendingAppends_.clear();
}

}  // namespace tf
