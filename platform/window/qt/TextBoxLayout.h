// The Qt text box's document layout: Qt's own plain text layout, except that a block in which
// Qt's line breaker finds no break opportunity is laid out wrapping anywhere, which gives the same
// rows in linear instead of quadratic time. Part of the Qt window layer; the box installs it.
#pragma once

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QStringView>
#include <QTextBlock>
#include <QTextOption>
#include <optional>

namespace tf {

// True when a row of `text` can end only where Qt's line breaker ends a word that does not fit,
// at a character boundary: Qt finds no line-break boundary inside it, and it holds no character
// that Qt's row breaking treats apart from those boundaries (spaces of any kind, tabs, soft
// hyphens, line and paragraph separators, object replacements). False where unsure.
bool HasNoLineBreakOpportunity(QStringView text);

// With the wrap mode WrapAtWordBoundaryOrAnywhere, Qt 6 lays a row out by measuring up to the
// next break opportunity and, when that does not fit, laying the row out again wrapping
// anywhere. In a block with no break opportunity every row but the last therefore measures the
// whole rest of the block first, and the rows are those of WrapAnywhere. This layout has Qt lay
// such a block out with WrapAnywhere, and every other block as the stock layout does.
//
// The stock layout gives each block's text layout the document's default text option when it
// lays the block out (QPlainTextDocumentLayout::layoutBlock, not virtual), so the option is set
// on the document around each laying out of one such block and set back after it. Setting the
// document's option makes Qt call documentChanged() for the whole text, on which the stock layout
// would drop every block's layout; for the layout's own setting that call is ignored, since the
// text has not changed. The window tests compare the rows with the stock layout's.
class TextBoxLayout : public QPlainTextDocumentLayout {
 public:
  explicit TextBoxLayout(QTextDocument* document);

  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  QTextOption::WrapMode WrapModeFor(const QTextBlock& block) const;
  // Runs `layOut`, which may lay `block` out, with the document's wrap mode the one for `block`.
  template <typename LayOut>
  void LayOutWithModeFor(const QTextBlock& block, LayOut layOut) const;
  void SetDocumentWrapMode(QTextOption::WrapMode mode) const;

  // The document's own wrap mode while the layout has set another one; nested layouts (from the
  // signals of a layout in progress) go by it too.
  mutable std::optional<QTextOption::WrapMode> ownWrapMode_;
  mutable bool settingWrapMode_ = false;
};

// Gives `box` a new empty document laid out by a TextBoxLayout, with the default font and the
// paint device of the document it had. For a box that holds no text yet.
void UseTextBoxLayout(QPlainTextEdit& box);

}  // namespace tf
