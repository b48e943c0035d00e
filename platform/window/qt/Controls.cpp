// Qt side of the controls' behaviour: a click delivered inside the guard, the text box's keys,
// input-method commits, pastes and copies, and the push button's keyboard rules. The display
// lines of a text box are in DisplayLines.cpp, as on every backend, and the layout of its text
// in TextBoxLayout.cpp.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/window/Application.h"
#include "platform/window/LineBreaks.h"
#include "platform/window/StdCtrls.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/window/qt/TextBoxLayout.h"

namespace tf {

bool TControl::Focused() const {
  return impl_->Widget().hasFocus();
}

// The click is the one place where the program's own code runs from a Qt event, so the
// innermost guard sits here: an error never unwinds through Qt's button code.
void TControl::Impl::DeliverClicksTo(TButton& button) {
  QObject::connect(static_cast<QAbstractButton*>(widget_.data()), &QAbstractButton::clicked,
                   [&button] { Application->Guarded([&button] { button.Click(); }); });
}

std::optional<bool> ControlTabDirection(const QKeyEvent& event) {
  const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
  if (!tab || (event.modifiers() & Qt::ControlModifier) == 0 ||
      (event.modifiers() & Qt::AltModifier) != 0) {
    return std::nullopt;
  }
  return event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier) == 0;
}

// The focus steps go up to the form's scroll area, which scrolls the newly focused component
// into view.
void FormButton::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<bool> forward = ControlTabDirection(*event)) {
    focusNextPrevChild(*forward);
    return;
  }
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (modifiers == Qt::NoModifier) {
        click();
        return;
      }
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      focusNextPrevChild(true);
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
      focusNextPrevChild(false);
      return;
    default:
      break;
  }
  QPushButton::keyPressEvent(event);
}

namespace {

bool HasLineBreak(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return IsLineBreak(c.unicode()); });
}

// The box's text for `text`.
QString BoxText(const QString& text) {
  const std::u16string boxText = WithBoxBreaks(text);
  return QString::fromUtf16(boxText.data(), static_cast<qsizetype>(boxText.size()));
}

}  // namespace

std::u16string WithBoxBreaks(QStringView text) {
  return WithOneBreakForEach(Utf16Of(text), std::u16string_view(u"\n"));
}

FormTextBox::FormTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  UseTextBoxLayout(*this);
}

void FormTextBox::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers held = event->modifiers();
  if (const std::optional<bool> forward = ControlTabDirection(*event)) {
    focusNextPrevChild(*forward);
    return;
  }
  // A key with Alt held types nothing, as in the system's text box on Windows, where it is a
  // system key (Qt would type Alt+1 as "1"). AltGr is no Alt here: its characters are typed.
  if ((held & Qt::AltModifier) != 0 && !event->text().isEmpty()) {
    event->ignore();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A key whose text is a line break (U+2028 from a keyboard layout or a typing tool; LF and CR
  // of Ctrl+J and Ctrl+M) types the box's one break, as the system's own text box does; Qt
  // would type a separator inside the line, or nothing for a control character.
  if (!enter && !isReadOnly() && HasLineBreak(event->text())) {
    insertPlainText(BoxText(event->text()));
    event->accept();
    return;
  }
  if (enter && (held & (Qt::ShiftModifier | Qt::ControlModifier)) != 0) {
    QKeyEvent plain(event->type(), event->key(), held & ~(Qt::ShiftModifier | Qt::ControlModifier),
                    QStringLiteral("\r"), event->isAutoRepeat(),
                    static_cast<quint16>(event->count()));
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void FormTextBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!HasLineBreak(event->commitString())) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent converted(event->preeditString(), event->attributes());
  converted.setCommitString(BoxText(event->commitString()), event->replacementStart(),
                            event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&converted);
  event->setAccepted(converted.isAccepted());
}

void FormTextBox::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  insertPlainText(BoxText(source->text()));
}

QMimeData* FormTextBox::createMimeDataFromSelection() const {
  auto* copied = new QMimeData;
  // The selection's block ends come as U+2029; a copied line ends at "\n" as in a paste.
  copied->setText(textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
  return copied;
}

void FormButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  if (hasFocus()) {
    option.features |= QStyleOptionButton::DefaultButton;
  }
  painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace tf
