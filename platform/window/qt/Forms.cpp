// Qt side of the form: the stored description from the resource ":/forms/<name>.ui", the widgets
// it describes made under the form's client at the density's scale, and the window fitted to
// its designed outer size.
#include "platform/window/Forms.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/window/Backend.h"
#include "platform/window/Density.h"
#include "platform/window/FormDescription.h"
#include "platform/window/StdCtrls.h"
#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"

namespace tf {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only the parts the description gives, so the rest is inherited from the parent as usual; the
// size in pixels, `pixels` when the description gives one (0: none).
QFont FontOf(const FontDescription& description, int pixels) {
  QFont font;
  if (!description.family.empty()) {
    font.setFamily(FromUtf8(description.family));
  }
  if (description.points > 0 && pixels > 0) {
    font.setPixelSize(pixels);
  }
  if (description.bold) {
    font.setBold(*description.bold);
  }
  return font;
}

QLabel* MakeLabel(const ComponentDescription& description, QWidget& client) {
  auto* label = new QLabel(&client);
  label->setText(FromUtf8(description.text));
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The selection is hidden while the box does not have the focus.
void HideSelectionWithoutFocus(QWidget& box) {
  QPalette palette = box.palette();
  palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Base));
  palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, palette.brush(QPalette::Text));
  box.setPalette(palette);
}

// A read-only box is filled by the program, up to millions of lines: a line view over compact
// storage, with the caret, selection and copying of a read-only text box.
LineView* MakeReadOnlyMemo(const ComponentDescription& description, QWidget& client) {
  auto* view = new LineView(&client);
  if (!description.text.empty()) {
    view->setPlainText(FromUtf8(description.text));
  }
  // Wrapped at the box's width, no scroll bars; Tab moves the focus on (the view types nothing).
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HideSelectionWithoutFocus(*view);
  return view;
}

QWidget* MakeMemo(const ComponentDescription& description, QWidget& client) {
  if (description.readOnly) {
    return MakeReadOnlyMemo(description, client);
  }
  auto* box = new FormTextBox(&client);
  if (!description.text.empty()) {
    box->setPlainText(FromUtf8(description.text));
  }
  // The description's one vocabulary (FormDescription.h): wrapped at the box's width, no scroll
  // bars, Tab moves the focus on.
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box->setTabChangesFocus(true);
  HideSelectionWithoutFocus(*box);
  return box;
}

FormButton* MakeButton(const ComponentDescription& description, QWidget& client) {
  auto* button = new FormButton(&client);
  button->setText(FromUtf8(description.text));
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

// Labels size themselves to their text, so no caption is ever clipped.
void SizeLabelsToText(QWidget& client) {
  for (QLabel* label : client.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    label->resize(label->sizeHint());
  }
}

QSize ExtentOfComponents(const QWidget& client) {
  QRect extent;
  for (const QWidget* child : client.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    extent = extent.united(child->geometry());
  }
  return {extent.right() + 1, extent.bottom() + 1};
}

// Qt gives a hidden window the focus child it will focus when it first becomes active; that is
// the first control in the tab order that takes the focus.
void FocusFirstInTabOrder(QWidget& client) {
  for (QWidget* widget = client.nextInFocusChain(); widget != &client;
       widget = widget->nextInFocusChain()) {
    if (client.isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
        widget->isEnabled()) {
      widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

}  // namespace

// The description compiled into the program as the Qt resource ":/forms/<name>.ui".
std::string StoredFormDescription(std::string_view name) {
  const QString path =
      QStringLiteral(":/forms/%1.ui")
          .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  QFile file(path);
  if (!file.open(QFile::ReadOnly)) {
    throw EFormError("The form description " + path.toStdString() + " is missing");
  }
  return file.readAll().toStdString();
}

int SystemPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 0;
}

FormWindow::FormWindow() {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QAccessibleInterface* FormWindow::AccessibleInterface(const QString& /*className*/,
                                                      QObject* object) {
  // Qt asks once for each class name of the object's meta-objects; the cast alone decides.
  auto* const window = qobject_cast<FormWindow*>(object);
  return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

void FormWindow::SetDesignedOuterGeometry(const QRect& outer) {
  outerSize_ = outer.size();
  fittedMargins_.reset();
  fittedSize_.reset();
  move(outer.topLeft());  // a window's position is that of its frame
  FitOuterSize();
}

// The designed size includes the frame, which the window system reports only once the window
// is shown (and a window manager may report it later still, with a move); the client is fitted
// again whenever the reported frame changes, and never against the user's own resizing. It is
// the rule of the normal state only: a maximised, full-screen or minimised window has the size
// the window manager gives it, whose frame may differ too.
//
// A size that the window manager gave the window since the last fit is its own and is not
// fought: its maximise can reach the window (a new size, new frame extents) before its new state
// does, and a fit in between would take the maximised window back to the designed size.
//
// Restored, the window is put back by the window manager at the place and size it had, which
// were fitted, and is not fitted again then: its normal state can come while the window still
// has the maximised geometry (a fit would ask for the designed size at the maximised place, and
// the window manager would leave it there, in the screen's corner), and its normal frame extents
// can come after its place (a fit would take the maximised extents for them).
void FormWindow::FitOuterSize() {
  if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0) {
    if ((windowState() & Qt::WindowMinimized) == 0) {
      managersGeometry_ = geometry();
    }
    return;
  }
  if (managersGeometry_) {
    if (geometry() != *managersGeometry_) {
      managersGeometry_.reset();  // put back: fitted again only with its next frame change
    }
    return;
  }
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  if (fittedMargins_ == frame) {
    return;
  }
  if (fittedSize_ && size() != *fittedSize_) {
    return;
  }
  fittedMargins_ = frame;
  resize(outerSize_.width() - frame.left() - frame.right(),
         outerSize_.height() - frame.top() - frame.bottom());
  fittedSize_ = size();
}

void FormWindow::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  FitOuterSize();
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QScrollArea::moveEvent(event);
  FitOuterSize();
}

void FormWindow::changeEvent(QEvent* event) {
  QScrollArea::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    FitOuterSize();
  }
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (onClosed) {
    onClosed();
  }
}

TForm::Impl::Impl() {
  window.onClosed = [this] {
    if (onClosed_) {
      onClosed_();
    }
  };
}

int TForm::Impl::TextHeightAt(const FontDescription& font, int pixels) const {
  QFont measured = FontOf(font, 0);
  measured.setPixelSize(pixels);
  return QFontMetrics(measured).height();
}

void TForm::Impl::MakeWindow(TForm& /*form*/, const FormDescription& description,
                             const DensityScale& density) {
  window.setObjectName(FromUtf8(description.name));
  window.setWindowTitle(FromUtf8(description.caption));
  unplacedClient_ = std::make_unique<QWidget>();
  client = unplacedClient_.get();
  client->setObjectName(FromUtf8(description.name + "Client"));
  client->resize(description.outer.width, description.outer.height);
  if (description.font) {
    client->setFont(FontOf(*description.font, density.fontPixels));
  }
}

// The component's widget as a child of the client, with its stored settings at the density's
// scale.
std::unique_ptr<TControl::Impl> TForm::Impl::CreateControl(const ComponentDescription& component,
                                                           const DensityScale& density) {
  QWidget* widget = nullptr;
  switch (component.kind) {
    case ComponentKind::Label:
      widget = MakeLabel(component, *client);
      break;
    case ComponentKind::Memo:
      widget = MakeMemo(component, *client);
      break;
    case ComponentKind::Button:
      widget = MakeButton(component, *client);
      break;
  }
  widget->setObjectName(FromUtf8(component.name));
  const Geometry& at = component.geometry;
  widget->setGeometry(density.Scaled(at.left), density.Scaled(at.top), density.Scaled(at.width),
                      density.Scaled(at.height));
  if (component.font) {
    widget->setFont(
        FontOf(*component.font, density.Scaled(DesignPixelsFromPoints(component.font->points))));
  }
  return std::make_unique<TControl::Impl>(*widget);
}

void TForm::Impl::SetBuddy(TControl& label, TControl& buddy) {
  static_cast<QLabel&>(label.Native().Widget()).setBuddy(&buddy.Native().Widget());
}

void TForm::Impl::SetTabOrder(const std::vector<TControl*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(&order[i - 1]->Native().Widget(), &order[i]->Native().Widget());
  }
}

void TForm::Impl::Finish(const FormDescription& description) {
  SizeLabelsToText(*client);
  client->setMinimumSize(ExtentOfComponents(*client));
  client->setAutoFillBackground(true);
  client->setBackgroundRole(QPalette::Window);
  FocusFirstInTabOrder(*client);
  window.setWidget(unplacedClient_.release());
  const Geometry& outer = description.outer;
  window.SetDesignedOuterGeometry(QRect(outer.left, outer.top, outer.width, outer.height));
}

std::string TForm::Caption() const {
  return impl_->window.windowTitle().toStdString();
}
void TForm::Show() {
  impl_->window.show();
}
}  // namespace tf
