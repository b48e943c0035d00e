// The Qt text box's document layout: which blocks Qt may wrap anywhere without changing their
// rows, and the stock plain text layout run with that wrap mode for them.
#include "platform/window/qt/TextBoxLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace tf {

namespace {

// Characters that Qt's row breaking handles apart from the line breaker's boundaries: it ends
// a row before a breaking space, at a tab, a separator or an inline object, and may end one after
// a soft hyphen. A block holding one of them (or any other space or control character, to be
// sure) is left to the stock layout.
bool IsHandledApart(QChar c) {
  return c.isSpace() || c.category() == QChar::Other_Control || c == QChar::SoftHyphen ||
         c == QChar::ObjectReplacementCharacter;
}

}  // namespace

bool HasNoLineBreakOpportunity(QStringView text) {
  // Typed numbers, the usual long block: the line breaker never breaks between two digits.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
    return true;
  }
  if (std::any_of(text.begin(), text.end(), IsHandledApart)) {
    return false;
  }
  // The finder runs the line breaker that Qt's text layout runs on a block's text. The layout's
  // own run of it breaks Hangul only at spaces, which only takes boundaries away, so a text the
  // finder cannot break the layout cannot either. The end of the text is always a boundary.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.data(), text.size());
  const qsizetype next = finder.toNextBoundary();
  return next < 0 || next >= text.size();
}

TextBoxLayout::TextBoxLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QTextOption::WrapMode TextBoxLayout::WrapModeFor(const QTextBlock& block) const {
  const QTextOption::WrapMode own =
      ownWrapMode_.value_or(document()->defaultTextOption().wrapMode());
  if (own != QTextOption::WrapAtWordBoundaryOrAnywhere || !block.isValid()) {
    return own;
  }
  const QString text = block.text();
  return HasNoLineBreakOpportunity(text) ? QTextOption::WrapAnywhere : own;
}

void TextBoxLayout::SetDocumentWrapMode(QTextOption::WrapMode mode) const {
  QTextDocument& document = *this->document();
  QTextOption option = document.defaultTextOption();
  option.setWrapMode(mode);
  settingWrapMode_ = true;
  document.setDefaultTextOption(option);
  settingWrapMode_ = false;
}

template <typename LayOut>
void TextBoxLayout::LayOutWithModeFor(const QTextBlock& block, LayOut layOut) const {
  const QTextOption::WrapMode current = document()->defaultTextOption().wrapMode();
  const QTextOption::WrapMode wanted = WrapModeFor(block);
  if (wanted == current) {
    layOut();
    return;
  }
  const std::optional<QTextOption::WrapMode> outerOwn = ownWrapMode_;
  if (!ownWrapMode_) {
    ownWrapMode_ = current;
  }
  SetDocumentWrapMode(wanted);
  layOut();  // Qt's layout code does not throw
  SetDocumentWrapMode(current);
  ownWrapMode_ = outerOwn;
}

QRectF TextBoxLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid() || block.layout()->lineCount() > 0) {
    return QPlainTextDocumentLayout::blockBoundingRect(block);  // lays nothing out
  }
  QRectF bounds;
  LayOutWithModeFor(block, [&] { bounds = QPlainTextDocumentLayout::blockBoundingRect(block); });
  return bounds;
}

void TextBoxLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  if (settingWrapMode_) {
    return;  // the layout's own setting of the wrap mode: no text has changed
  }
  // Of the changed blocks the stock layout lays out at most the first, when the change stays
  // inside it; the others are laid out later, through blockBoundingRect.
  LayOutWithModeFor(document()->findBlock(from), [&] {
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
  });
}

void UseTextBoxLayout(QPlainTextEdit& box) {
  const QTextDocument& own = *box.document();
  auto* document = new QTextDocument(&box);
  auto* layout = new TextBoxLayout(document);
  // The box measures its text on its viewport, and its document has the box's font.
  layout->setPaintDevice(own.documentLayout()->paintDevice());
  document->setDocumentLayout(layout);
  document->setDefaultFont(own.defaultFont());
  box.setDocument(document);  // deletes the box's own document
}

}  // namespace tf
