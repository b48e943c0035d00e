// The behaviour table's driver on the Qt backend: Form1 in this process on the offscreen
// platform, real key and mouse events sent through the application (QTest), pastes through the
// clipboard as another program's copy offers them, and the failure box seen through the error
// box's observer seam and closed with its OK button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWindow>
#include <memory>

#include "platform/window/Density.h"
#include "platform/window/qt/QtBackend.h"
#include "tests/behaviour/WindowDriver.h"

namespace tf::test {
namespace {

// Lets what the last event set off (activation, focus, a close) settle.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
}

// The box's text as drawn: a label that reads its text as markup shows the markup's text.
QString ShownText(const QMessageBox& box) {
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) {
    return box.text();
  }
  const Qt::TextFormat format = label->textFormat();
  const bool rich =
      format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
  return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

class QtWindowDriver final : public WindowDriver {
 public:
  QtWindowDriver() {
    ErrorBox::SetObserver([this](QMessageBox& box) { Answer(box); });
  }
  ~QtWindowDriver() override { ErrorBox::SetObserver(nullptr); }
  QtWindowDriver(const QtWindowDriver&) = delete;
  QtWindowDriver& operator=(const QtWindowDriver&) = delete;

  Backend Which() const override { return Backend::Qt; }

  TForm1& Start(int pixelsPerInch) override {
    Stop();
    SetScreenPixelsPerInchForTesting(pixelsPerInch);
    form_ = std::make_unique<TForm1>();
    SetScreenPixelsPerInchForTesting(std::nullopt);
    form_->Show();
    Window().activateWindow();
    if (!QTest::qWaitForWindowActive(&Window())) {
      ADD_FAILURE() << "Form1 did not become active";
    }
    Settle();
    return *form_;
  }

  void Play(const Step& step) override {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
      target = &Window();
    }
    switch (step.action) {
      case Step::Action::Type:
        for (const QChar c : QString::fromStdString(step.text)) {
          if (c == u'\n') {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
          } else {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
          }
        }
        break;
      case Step::Action::Press:
        PressKey(*target, step.key, step.modifiers);
        break;
      case Step::Action::Paste: {
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/plain"),
                      QByteArray(step.text.data(), static_cast<qsizetype>(step.text.size())));
        QApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        break;
      }
      case Step::Action::Click: {
        QWidget& widget = WidgetOf(step.target);
        QTest::mouseClick(Window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget.mapTo(&Window(), widget.rect().center()));
        break;
      }
    }
    Settle();
    // After a failure box the form is active again and the focus back where it was.
    if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &Window(); }, 2000)) {
      ADD_FAILURE() << "Form1 is not active again after the step";
    }
    Settle();
  }

  const std::vector<BoxSeen>& Boxes() const override { return boxes_; }

  void Stop() override {
    form_.reset();
    boxes_.clear();
    Settle();
  }

 private:
  FormWindow& Window() const { return form_->Native().window; }

  QWidget& WidgetOf(Component component) const {
    const char* name = component == Component::Memo1   ? "Memo1"
                       : component == Component::Memo2 ? "Memo2"
                                                       : "Button1";
    return *Window().findChild<QWidget*>(QString::fromLatin1(name));
  }

  static void PressKey(QWidget& target, Key key, unsigned modifiers) {
    Qt::KeyboardModifiers qtModifiers;
    if ((modifiers & kShift) != 0) {
      qtModifiers |= Qt::ShiftModifier;
    }
    if ((modifiers & kControl) != 0) {
      qtModifiers |= Qt::ControlModifier;
    }
    Qt::Key qtKey = Qt::Key_Return;
    switch (key) {
      case Key::Enter:
        qtKey = Qt::Key_Return;
        break;
      case Key::KeypadEnter:
        qtKey = Qt::Key_Enter;
        qtModifiers |= Qt::KeypadModifier;
        break;
      case Key::Tab:
        // The window system reports Shift+Tab as the back-tab key.
        qtKey = (modifiers & kShift) != 0 ? Qt::Key_Backtab : Qt::Key_Tab;
        break;
      case Key::Left:
        qtKey = Qt::Key_Left;
        break;
      case Key::Right:
        qtKey = Qt::Key_Right;
        break;
      case Key::Up:
        qtKey = Qt::Key_Up;
        break;
      case Key::Down:
        qtKey = Qt::Key_Down;
        break;
      case Key::Space:
        qtKey = Qt::Key_Space;
        break;
      case Key::Escape:
        qtKey = Qt::Key_Escape;
        break;
    }
    QTest::keyClick(&target, qtKey, qtModifiers);
  }

  void Answer(QMessageBox& box) {
    boxes_.push_back(BoxSeen{ShownText(box).toStdString(), box.windowTitle().toStdString(),
                             DisplayLines(*form_->Memo2)});
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box.reject();
    }
  }

  std::unique_ptr<TForm1> form_;
  std::vector<BoxSeen> boxes_;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() {
  return std::make_unique<QtWindowDriver>();
}

}  // namespace tf::test
