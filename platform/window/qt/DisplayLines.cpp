// Qt side of a text box's display lines: the box's rows walked once per command into the shared
// display lines, over the stock text box's own text layout or over the read-only line view's
// rows, and appended lines inserted in one edit outside the undo history.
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
#include "platform/window/Utf16.h"
#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"

namespace tf {

namespace {

// A hidden widget gets its resize events only when it is first shown, and until then a box's
// text layout keeps a stale width. The rows must come from the real width also before the
// window is shown, so a box's pending resize is delivered now; Qt sends it again at show time,
// which changes nothing.
void DeliverPendingResize(QWidget& box) {
  box.ensurePolished();
  if (box.testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent resize(box.size(), QSize());
    QCoreApplication::sendEvent(&box, &resize);
  }
}

// The stock box lays its text out when its viewport gets a resize event, not when the box
// itself does, so the viewport's pending resize is delivered too. `sentViewportSize` keeps the
// size last delivered to the viewport, since every delivery of a new width lays the whole text
// out again.
void DeliverPendingResizes(QPlainTextEdit& edit, QSize& sentViewportSize) {
  DeliverPendingResize(edit);
  QWidget& viewport = *edit.viewport();
  if (viewport.testAttribute(Qt::WA_PendingResizeEvent) && viewport.size() != sentViewportSize) {
    QResizeEvent resize(viewport.size(), sentViewportSize);
    QCoreApplication::sendEvent(&viewport, &resize);
    sentViewportSize = viewport.size();
  }
}

}  // namespace

qreal TextLayoutWidth(int viewportWidth, qreal documentMargin) {
  return (viewportWidth > 0 ? viewportWidth : INT_MAX) - 2 * documentMargin;
}

OneRowTest OneRowTestFor(const QFont& font, const QTextOption& option, bool designMetrics,
                         qreal rowWidth) {
  if (font.letterSpacing() != 0 || font.wordSpacing() != 0 || designMetrics ||
      (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)) {
    return {};
  }
  const QFontMetricsF metrics(font);
  OneRowTest::Advances advances{};
  for (std::size_t c = 0; c < advances.size(); ++c)
    advances[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(OneRowTest::kFirst + c)));
  return {advances, rowWidth};
}

namespace {

// The stock text box's rows, from its own text layout.
class TextBoxRows final : public BoxRows {
 public:
  explicit TextBoxRows(QPlainTextEdit& edit) : edit_(edit) {
    contentsChanged_ = QObject::connect(edit_.document(), &QTextDocument::contentsChange,
                                        [this](int, int, int) { walked_ = false; });
  }
  ~TextBoxRows() override { QObject::disconnect(contentsChanged_); }
  TextBoxRows(const TextBoxRows&) = delete;
  TextBoxRows& operator=(const TextBoxRows&) = delete;

  bool RowsAreCurrent() override {
    DeliverPendingResizes(edit_, sentViewportSize_);
    // The box lays its text out at its viewport's width.
    return walked_ && edit_.viewport()->width() == walkedWidth_ &&
           edit_.document()->defaultFont() == walkedFont_;
  }
  bool TextIsAsWalked() const override { return walked_; }
  void WalkRows(DisplayLines& rows) override;
  void Clear() override { edit_.clear(); }
  void InsertAtEnd(std::string_view lines) override;

 private:
  QPlainTextEdit& edit_;
  QMetaObject::Connection contentsChanged_;
  bool walked_ = false;
  int walkedWidth_ = -1;
  QSize sentViewportSize_;
  QFont walkedFont_;
};

// Qt lays plain text out lazily, block by block as it is scrolled into view, so its own line
// counts are wrong until every block has been laid out. One pass finds each block's rows at
// the box's width, laying out every block that might wrap. The rows are read from one copy of
// the document's text, taken in a single pass since asking a block for its text walks the
// document's tree each time, and that copy is let go once the rows are walked.
void TextBoxRows::WalkRows(DisplayLines& rows) {
  QTextDocument& document = *edit_.document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document.documentLayout());
  assert(layout != nullptr && "a QPlainTextEdit always has a plain text layout");
  const int viewportWidth = edit_.viewport()->width();
  const OneRowTest oneRow = OneRowTestFor(
      document.defaultFont(), document.defaultTextOption(), document.useDesignMetrics(),
      TextLayoutWidth(viewportWidth, document.documentMargin()));
  const QString text = document.toRawText();  // the blocks in order, each followed by its separator
  const auto blocks = static_cast<std::size_t>(document.blockCount());
  const auto characters = static_cast<std::size_t>(text.size());
  // As much as the blocks' characters when every row is ASCII and none is cut, the usual case.
  rows.Reserve(characters - std::min(blocks, characters), blocks);
  qsizetype position = 0;
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    const int length = block.length() - 1;  // without the separator
    assert(position + length <= text.size());
    const QStringView blockText = QStringView(text).mid(position, length);
    if (oneRow.Fits(Utf16Of(blockText))) {
      rows.Add(Utf16Of(blockText));
    } else {
      layout->blockBoundingRect(block);  // lays the block out unless it already is
      const QTextLayout& blockRows = *block.layout();
      for (int i = 0; i < blockRows.lineCount(); ++i) {
        const QTextLine row = blockRows.lineAt(i);
        const auto rowText = Utf16Of(blockText.mid(row.textStart(), row.textLength()));
        if (i == 0)
          rows.Add(rowText);
        else
          rows.Continue(rowText);
      }
    }
    position += length + 1;
  }
  walked_ = true;
  walkedWidth_ = viewportWidth;
  walkedFont_ = document.defaultFont();
}

// One edit for all of `lines`. Qt cannot leave an insertion out of a document's undo history
// except by switching the history off, which also empties it; the box keeps no history across
// an append.
void TextBoxRows::InsertAtEnd(std::string_view lines) {
  // Listed numbers are ASCII, which goes in as Latin-1 without a conversion of its own.
  const auto size = static_cast<qsizetype>(lines.size());
  const QString text = AllAscii(lines) ? QString::fromLatin1(lines.data(), size)
                                       : QString::fromUtf8(lines.data(), size);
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

// The line view's rows: most lines pass the one-row test on their bytes, and only the others
// are laid out, by the view's own rule, without filling the view's cache of shown lines.
class LineViewRows final : public BoxRows {
 public:
  explicit LineViewRows(LineView& view) : view_(view) {}

  bool RowsAreCurrent() override {
    // A hidden view lays its viewport out only when its own pending resize arrives.
    DeliverPendingResize(view_);
    return view_.Revision() == walkedRevision_;
  }
  bool TextIsAsWalked() const override { return view_.LastRevision() == walkedRevision_; }
  void WalkRows(DisplayLines& rows) override;
  void Clear() override { view_.Clear(); }
  void InsertAtEnd(std::string_view lines) override { view_.AppendLines(lines); }

 private:
  LineView& view_;
  std::uint64_t walkedRevision_ = ~std::uint64_t{0};  // none yet
};

void LineViewRows::WalkRows(DisplayLines& rows) {
  const std::uint64_t revision = view_.Revision();
  const OneRowTest& oneRow = view_.OneRow();
  const qsizetype lines = view_.LineCount();
  rows.Reserve(view_.Ascii() ? static_cast<std::size_t>(view_.CharacterCount()) : 0,
               static_cast<std::size_t>(lines));
  std::u16string units;
  std::vector<int> starts;
  for (qsizetype line = 0; line < lines; ++line) {
    const std::string_view bytes = view_.LineBytes(line);
    const bool fits = oneRow.Fits(bytes);  // on the bytes: only ASCII can fit
    if (view_.Ascii() || fits)
      units.assign(bytes.begin(), bytes.end());
    else
      units = Utf16FromUtf8(bytes);
    const std::u16string_view text(units);
    if (fits) {
      rows.Add(text);
      continue;
    }
    view_.RowStartsOf(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())),
                      starts);
    for (std::size_t row = 0; row < starts.size(); ++row) {
      const auto from = static_cast<std::size_t>(starts[row]);
      const std::size_t to =
          row + 1 < starts.size() ? static_cast<std::size_t>(starts[row + 1]) : text.size();
      if (row == 0)
        rows.Add(text.substr(from, to - from));
      else
        rows.Continue(text.substr(from, to - from));
    }
  }
  walkedRevision_ = revision;
}

std::unique_ptr<BoxRows> RowsOf(QWidget& box) {
  if (auto* view = qobject_cast<LineView*>(&box))
    return std::make_unique<LineViewRows>(*view);
  return std::make_unique<TextBoxRows>(static_cast<QPlainTextEdit&>(box));
}

}  // namespace

TMemoLines::Impl::Impl(TControl::Impl& box) : box_(RowsOf(box.Widget())) {}

TMemoLines::Impl::~Impl() = default;

void TMemoLines::Impl::EnsureRowIndex() {
  if (box_->RowsAreCurrent())
    return;
  rows_.Clear();
  box_->WalkRows(rows_);
}

// The rows are walked once per command: count first, then each fetch answers from them.
std::int64_t TMemoLines::Impl::Count() {
  EnsureRowIndex();
  return rows_.Count();
}

std::string_view TMemoLines::Impl::Line(std::int64_t index) {
  if (!box_->TextIsAsWalked())
    EnsureRowIndex();
  return rows_.Line(index);
}

void TMemoLines::Impl::Clear() {
  box_->Clear();
}

void TMemoLines::Impl::InsertAtEnd(std::string_view lines) {
  box_->InsertAtEnd(lines);
}

}  // namespace tf
