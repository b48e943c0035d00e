// Qt side of the components: the controls over Qt widgets and the push button's keyboard rules.
// The display lines of a text box are in DisplayRows.cpp.
#include "platform/window/StdCtrls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <utility>

#include "platform/window/Application.h"
#include "platform/window/qt/QtBackend.h"

namespace tf {

TComponent::TComponent(std::string name) : name_(std::move(name)) {}
TComponent::~TComponent() = default;

TControl::TControl(std::string name, std::unique_ptr<Impl> impl)
    : TComponent(std::move(name)), impl_(std::move(impl)) {}
TControl::~TControl() = default;

void TControl::SetFocus() {
  impl_->Widget().setFocus(Qt::OtherFocusReason);
}
bool TControl::Focused() const {
  return impl_->Widget().hasFocus();
}

TLabel::TLabel(std::string name, std::unique_ptr<Impl> impl)
    : TControl(std::move(name), std::move(impl)) {}

std::string TLabel::Caption() const {
  return static_cast<QLabel&>(Native().Widget()).text().toStdString();
}

TButton::TButton(std::string name, std::unique_ptr<Impl> impl)
    : TControl(std::move(name), std::move(impl)) {
  // The click is the one place where the program's own code runs from a Qt event, so the
  // innermost guard sits here: an error never unwinds through Qt's button code.
  QObject::connect(static_cast<QAbstractButton*>(&Native().Widget()), &QAbstractButton::clicked,
                   [this] { Application->Guarded([this] { Click(); }); });
}

void TButton::Click() {
  if (OnClick) {
    OnClick(*this);
  }
}

void FormButton::keyPressEvent(QKeyEvent* event) {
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

void FormButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  if (hasFocus()) {
    option.features |= QStyleOptionButton::DefaultButton;
  }
  painter.drawControl(QStyle::CE_PushButton, option);
}

namespace {

QPlainTextEdit& EditOf(const TControl& memo) {
  return static_cast<QPlainTextEdit&>(memo.Native().Widget());
}

}  // namespace

TMemoLines::TMemoLines(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TMemoLines::~TMemoLines() = default;
std::int64_t TMemoLines::Count() {
  return impl_->Count();
}
std::string_view TMemoLines::Line(std::int64_t index) {
  return impl_->Line(index);
}
void TMemoLines::Clear() {
  impl_->Clear();
}
void TMemoLines::Append(std::string_view text) {
  impl_->Append(text);
}
void TMemoLines::BeginUpdate() {
  impl_->BeginUpdate();
}
void TMemoLines::EndUpdate() {
  impl_->EndUpdate();
}

TMemo::TMemo(std::string name, std::unique_ptr<Impl> impl)
    : TControl(std::move(name), std::move(impl)),
      lines_(std::make_unique<TMemoLines::Impl>(EditOf(*this))) {
  QPlainTextEdit& edit = EditOf(*this);
  if (edit.isReadOnly()) {
    // Like any read-only text box: a caret, and selection and copying by keyboard and mouse.
    edit.setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  }
  // The selection is hidden while the box does not have the focus.
  QPalette palette = edit.palette();
  palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Base));
  palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, palette.brush(QPalette::Text));
  edit.setPalette(palette);
}

TMemo::~TMemo() = default;

std::string TMemo::Text() const {
  return EditOf(*this).toPlainText().toStdString();
}

void TMemo::SetText(std::string_view text) {
  EditOf(*this).setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool TMemo::ReadOnly() const {
  return EditOf(*this).isReadOnly();
}

}  // namespace tf
