// Qt side of the form: reads a stored form description (a Qt Designer .ui file compiled into
// the program as the resource ":/forms/<name>.ui") at run time, wraps each widget in its
// component, binds events to handlers by name, applies the density rule and fits the window.
#include "window/Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QUiLoader>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>

#include "QtBackend.h"
#include "window/Application.h"
#include "window/Rules.h"
#include "window/StdCtrls.h"

namespace tf {

namespace {

// Dynamic properties of the description: the handler of a button's click, and the place of the
// window's frame on the screen (Qt's loader keeps only the size of the top widget's geometry).
constexpr const char* kOnClickProperty = "OnClick";
constexpr const char* kPositionProperty = "Position";

class FormLoader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    if (className == QLatin1String("QPushButton")) {
      auto* button = new FormButton(parent);
      button->setObjectName(name);
      return button;
    }
    return QUiLoader::createWidget(className, parent, name);
  }
};

// Qt's loader loads every Qt Designer plug-in on the library paths when it is made, to offer
// their custom widgets, and one such plug-in brings in a whole scene-graph toolkit: most of the
// program's start-up went there. The descriptions use standard widgets only, so the loader is
// made while the library paths are empty, and they are put back at once.
std::unique_ptr<FormLoader> MakeFormLoader() {
  struct LibraryPathsPutBack {
    QStringList paths = QCoreApplication::libraryPaths();
    ~LibraryPathsPutBack() { QCoreApplication::setLibraryPaths(paths); }
  } putBack;
  QCoreApplication::setLibraryPaths({});
  return std::make_unique<FormLoader>();
}

std::unique_ptr<QWidget> LoadDescription(std::string_view name) {
  const QString path =
      QStringLiteral(":/forms/%1.ui")
          .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  QFile file(path);
  if (!file.open(QFile::ReadOnly)) {
    throw EFormError("The form description " + path.toStdString() + " is missing");
  }
  const std::unique_ptr<FormLoader> loader = MakeFormLoader();
  std::unique_ptr<QWidget> client(loader->load(&file));
  if (!client) {
    throw EFormError("The form description " + path.toStdString() +
                     " cannot be read: " + loader->errorString().toStdString());
  }
  return client;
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

std::unique_ptr<TComponent> MakeComponent(QWidget& widget) {
  std::string name = widget.objectName().toStdString();
  auto impl = std::make_unique<TControl::Impl>(widget);
  if (qobject_cast<QPlainTextEdit*>(&widget) != nullptr) {
    return std::make_unique<TMemo>(std::move(name), std::move(impl));
  }
  if (qobject_cast<QPushButton*>(&widget) != nullptr) {
    return std::make_unique<TButton>(std::move(name), std::move(impl));
  }
  if (qobject_cast<QLabel*>(&widget) != nullptr) {
    return std::make_unique<TLabel>(std::move(name), std::move(impl));
  }
  throw EFormError("The component " + name + " is of a kind the window layer does not have: " +
                   widget.metaObject()->className());
}

void BindEvents(TComponent& component, const TForm::HandlerTable& handlers) {
  auto* button = dynamic_cast<TButton*>(&component);
  if (button == nullptr) {
    return;
  }
  const QString handlerName =
      static_cast<TControl&>(component).Native().Widget().property(kOnClickProperty).toString();
  if (handlerName.isEmpty()) {
    return;
  }
  const auto handler = handlers.find(handlerName.toStdString());
  if (handler == handlers.end()) {
    throw EFormError("The form has no handler " + handlerName.toStdString() + " for " +
                     component.Name());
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
  std::unique_ptr<QWidget> client = LoadDescription(descriptionName);
  const QRect outer(client->property(kPositionProperty).toPoint(), client->size());
  SetName(client->objectName().toStdString());
  impl_->window.setObjectName(client->objectName());
  impl_->window.setWindowTitle(client->windowTitle());
  client->setObjectName(client->objectName() + QStringLiteral("Client"));

  FontSizesToDesignPixels(*client);
  ScaleForDensity(*client, ScreenPixelsPerInch());
  SizeLabelsToText(*client);
  client->setMinimumSize(ExtentOfComponents(*client));
  client->setAutoFillBackground(true);
  client->setBackgroundRole(QPalette::Window);

  for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    impl_->components.push_back(MakeComponent(*child));
    BindEvents(*impl_->components.back(), handlers);
  }
  FocusFirstInTabOrder(*client);
  impl_->client = client.get();
  impl_->window.setWidget(client.release());
  impl_->window.SetDesignedOuterGeometry(outer);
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
