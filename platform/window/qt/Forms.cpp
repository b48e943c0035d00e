// Qt side of the form: reads its stored form description (the Designer-format file compiled into
// the program as the resource ":/forms/<name>.ui") at run time, creates the widgets it describes
// with their components, binds events to handlers by name, applies the density rule and fits
// the window.
#include "platform/window/Forms.h"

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

#include "platform/window/Application.h"
#include "platform/window/FormDescription.h"
#include "platform/window/Rules.h"
#include "platform/window/StdCtrls.h"
#include "platform/window/qt/QtBackend.h"

namespace tf {

namespace {

// The description compiled into the program as the Qt resource ":/forms/<name>.ui".
FormDescription LoadDescription(std::string_view name) {
  const QString path =
      QStringLiteral(":/forms/%1.ui")
          .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  QFile file(path);
  if (!file.open(QFile::ReadOnly)) {
    throw EFormError("The form description " + path.toStdString() + " is missing");
  }
  const QByteArray xml = file.readAll();
  return ParseFormDescription(
      std::string_view(xml.constData(), static_cast<std::size_t>(xml.size())));
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only the parts the description gives, so the rest is inherited from the parent as usual.
QFont FontOf(const FontDescription& description) {
  QFont font;
  if (!description.family.empty()) {
    font.setFamily(FromUtf8(description.family));
  }
  if (description.points > 0) {
    font.setPointSize(description.points);
  }
  if (description.bold) {
    font.setBold(*description.bold);
  }
  return font;
}

Qt::ScrollBarPolicy QtPolicy(ScrollBarPolicy policy) {
  switch (policy) {
    case ScrollBarPolicy::AlwaysOff:
      return Qt::ScrollBarAlwaysOff;
    case ScrollBarPolicy::AlwaysOn:
      return Qt::ScrollBarAlwaysOn;
    case ScrollBarPolicy::AsNeeded:
      break;
  }
  return Qt::ScrollBarAsNeeded;
}

Qt::FocusPolicy QtPolicy(FocusPolicy policy) {
  switch (policy) {
    case FocusPolicy::NoFocus:
      return Qt::NoFocus;
    case FocusPolicy::TabFocus:
      return Qt::TabFocus;
    case FocusPolicy::ClickFocus:
      return Qt::ClickFocus;
    case FocusPolicy::WheelFocus:
      return Qt::WheelFocus;
    case FocusPolicy::StrongFocus:
      break;
  }
  return Qt::StrongFocus;
}

Qt::TextFormat QtFormat(TextFormat format) {
  switch (format) {
    case TextFormat::Plain:
      return Qt::PlainText;
    case TextFormat::Rich:
      return Qt::RichText;
    case TextFormat::Markdown:
      return Qt::MarkdownText;
    case TextFormat::Auto:
      break;
  }
  return Qt::AutoText;
}

QLabel* MakeLabel(const ComponentDescription& description, QWidget& client) {
  auto* label = new QLabel(&client);
  label->setText(FromUtf8(description.text));
  if (description.textFormat) {
    label->setTextFormat(QtFormat(*description.textFormat));
  }
  return label;
}

QPlainTextEdit* MakeMemo(const ComponentDescription& description, QWidget& client) {
  auto* box = new QPlainTextEdit(&client);
  if (!description.text.empty()) {
    box->setPlainText(FromUtf8(description.text));
  }
  if (description.horizontalScrollBarPolicy) {
    box->setHorizontalScrollBarPolicy(QtPolicy(*description.horizontalScrollBarPolicy));
  }
  if (description.verticalScrollBarPolicy) {
    box->setVerticalScrollBarPolicy(QtPolicy(*description.verticalScrollBarPolicy));
  }
  if (description.lineWrapMode) {
    box->setLineWrapMode(*description.lineWrapMode == LineWrapMode::NoWrap
                             ? QPlainTextEdit::NoWrap
                             : QPlainTextEdit::WidgetWidth);
  }
  if (description.tabChangesFocus) {
    box->setTabChangesFocus(*description.tabChangesFocus);
  }
  box->setReadOnly(description.readOnly);
  return box;
}

FormButton* MakeButton(const ComponentDescription& description, QWidget& client) {
  auto* button = new FormButton(&client);
  button->setText(FromUtf8(description.text));
  return button;
}

// Creates the component's widget as a child of `client` with its stored settings, and the
// component around it.
std::unique_ptr<TComponent> MakeComponent(const ComponentDescription& description,
                                          QWidget& client) {
  QWidget* widget = nullptr;
  std::unique_ptr<TComponent> component;
  if (description.kind == kLabelKind) {
    widget = MakeLabel(description, client);
    component =
        std::make_unique<TLabel>(description.name, std::make_unique<TControl::Impl>(*widget));
  } else if (description.kind == kMemoKind) {
    widget = MakeMemo(description, client);
    component =
        std::make_unique<TMemo>(description.name, std::make_unique<TControl::Impl>(*widget));
  } else if (description.kind == kButtonKind) {
    widget = MakeButton(description, client);
    component =
        std::make_unique<TButton>(description.name, std::make_unique<TControl::Impl>(*widget));
  } else {
    throw EFormError("The component " + description.name +
                     " is of a kind the window layer does not have: " + description.kind);
  }
  widget->setObjectName(FromUtf8(description.name));
  const Geometry& at = description.geometry;
  widget->setGeometry(at.left, at.top, at.width, at.height);
  if (description.font) {
    widget->setFont(FontOf(*description.font));
  }
  if (description.focusPolicy) {
    widget->setFocusPolicy(QtPolicy(*description.focusPolicy));
  }
  return component;
}

// .ui files hold font sizes in points; the window layer works in pixels at the design density
// (8 pt is 11 px), so the stored sizes are turned into pixels before any scaling.
void FontSizesToDesignPixels(QWidget& client) {
  auto toPixels = [](QWidget& widget) {
    QFont font = widget.font();
    if (font.pointSize() > 0) {
      font.setPixelSize(DesignPixelsFromPoints(font.pointSize()));
      widget.setFont(font);
    }
  };
  toPixels(client);
  for (QWidget* child : client.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->testAttribute(Qt::WA_SetFont)) {
      toPixels(*child);
    }
  }
}

void BindEvents(TComponent& component, const std::string& onClick,
                const TForm::HandlerTable& handlers) {
  auto* button = dynamic_cast<TButton*>(&component);
  if (button == nullptr || onClick.empty()) {
    return;
  }
  const auto handler = handlers.find(onClick);
  if (handler == handlers.end()) {
    throw EFormError("The form has no handler " + onClick + " for " + component.Name());
  }
  button->OnClick = handler->second;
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

std::optional<int> g_pixelsPerInchForTesting;

}  // namespace

int ScreenPixelsPerInch() {
  if (g_pixelsPerInchForTesting) {
    return *g_pixelsPerInchForTesting;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : kDesignPixelsPerInch;
}

void SetScreenPixelsPerInchForTesting(std::optional<int> pixelsPerInch) {
  g_pixelsPerInchForTesting = pixelsPerInch;
}

void ScaleForDensity(QWidget& client, int pixelsPerInch) {
  if (pixelsPerInch == kDesignPixelsPerInch) {
    return;
  }
  QFont windowFont = client.font();
  windowFont.setPixelSize(
      ScaleRounded(windowFont.pixelSize(), pixelsPerInch, kDesignPixelsPerInch));
  client.setFont(windowFont);
  const int textHeight = QFontMetrics(windowFont).height();
  if (textHeight == kDesignTextHeight) {
    return;
  }
  auto scale = [&](int value) { return ScaleRounded(value, textHeight, kDesignTextHeight); };
  for (QWidget* child : client.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect at = child->geometry();
    child->setGeometry(scale(at.x()), scale(at.y()), scale(at.width()), scale(at.height()));
    if (child->testAttribute(Qt::WA_SetFont)) {
      QFont font = child->font();
      font.setPixelSize(scale(font.pixelSize()));
      child->setFont(font);
    }
  }
}

FormWindow::FormWindow() {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void FormWindow::SetDesignedOuterGeometry(const QRect& outer) {
  outerSize_ = outer.size();
  move(outer.topLeft());  // a window's position is that of its frame
  FitOuterSize();
}

// The designed size includes the frame, which the window system reports only once the window
// is shown (and a window manager may report it later still, with a move); the client is fitted
// again whenever the reported frame changes, and never against the user's own resizing.
void FormWindow::FitOuterSize() {
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  if (fittedMargins_ == frame) {
    return;
  }
  fittedMargins_ = frame;
  resize(outerSize_.width() - frame.left() - frame.right(),
         outerSize_.height() - frame.top() - frame.bottom());
}

void FormWindow::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  FitOuterSize();
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QScrollArea::moveEvent(event);
  FitOuterSize();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (onClosed) {
    onClosed();
  }
}

// By value as the shared window-layer header declares it; built once per form.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
TForm::TForm(std::string_view descriptionName, HandlerTable handlers)
    : TComponent(std::string(descriptionName)), impl_(std::make_unique<Impl>()) {
  const FormDescription description = LoadDescription(descriptionName);
  const Geometry& outer = description.outer;
  SetName(description.name);
  impl_->window.setObjectName(FromUtf8(description.name));
  impl_->window.setWindowTitle(FromUtf8(description.caption));

  auto client = std::make_unique<QWidget>();
  client->setObjectName(FromUtf8(description.name + "Client"));
  client->resize(outer.width, outer.height);
  if (description.font) {
    client->setFont(FontOf(*description.font));
  }
  for (const ComponentDescription& component : description.components) {
    impl_->components.push_back(MakeComponent(component, *client));
    BindEvents(*impl_->components.back(), component.onClick, handlers);
  }
  // The parser has checked that buddies and tab stops name components; the components are in
  // the description's order.
  for (std::size_t i = 0; i < description.components.size(); ++i) {
    if (const std::string& buddy = description.components[i].buddy; !buddy.empty()) {
      auto& label =
          static_cast<QLabel&>(static_cast<TControl&>(*impl_->components[i]).Native().Widget());
      label.setBuddy(&static_cast<TControl*>(FindComponent(buddy))->Native().Widget());
    }
  }
  QWidget* previous = nullptr;
  for (const std::string& name : description.tabOrder) {
    QWidget* widget = &static_cast<TControl*>(FindComponent(name))->Native().Widget();
    if (previous != nullptr) {
      QWidget::setTabOrder(previous, widget);
    }
    previous = widget;
  }

  FontSizesToDesignPixels(*client);
  ScaleForDensity(*client, ScreenPixelsPerInch());
  SizeLabelsToText(*client);
  client->setMinimumSize(ExtentOfComponents(*client));
  client->setAutoFillBackground(true);
  client->setBackgroundRole(QPalette::Window);

  FocusFirstInTabOrder(*client);
  impl_->client = client.get();
  impl_->window.setWidget(client.release());
  impl_->window.SetDesignedOuterGeometry(QRect(outer.left, outer.top, outer.width, outer.height));
}

TForm::~TForm() = default;

std::string TForm::Caption() const {
  return impl_->window.windowTitle().toStdString();
}
void TForm::Show() {
  impl_->window.show();
}
void TForm::Close() {
  impl_->window.close();
}

TComponent* TForm::FindComponent(std::string_view name) const {
  const auto found = std::find_if(impl_->components.begin(), impl_->components.end(),
                                  [&](const auto& component) { return component->Name() == name; });
  return found != impl_->components.end() ? found->get() : nullptr;
}

}  // namespace tf
