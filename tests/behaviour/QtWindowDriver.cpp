// The behaviour table's driver on the Qt backend: Form1 in this process on the offscreen
// platform, real key and mouse events sent to its window as the window system sends them
// (QTest), pastes through the clipboard as another program's copy offers them, and the failure
// box seen through the error box's observer seam and closed with its OK button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWindow>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/behaviour/WindowDriver.h"

namespace tf::test {
namespace {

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

Qt::Key QtKey(Key key, unsigned modifiers) {
  switch (key) {
    case Key::Enter:
      return Qt::Key_Return;
    case Key::KeypadEnter:
      return Qt::Key_Enter;
    case Key::Tab:
      // The window system reports Shift+Tab as the back-tab key.
      return (modifiers & kShift) != 0 ? Qt::Key_Backtab : Qt::Key_Tab;
    case Key::Left:
      return Qt::Key_Left;
    case Key::Right:
      return Qt::Key_Right;
    case Key::Up:
      return Qt::Key_Up;
    case Key::Down:
      return Qt::Key_Down;
    case Key::Space:
      return Qt::Key_Space;
    case Key::Escape:
      return Qt::Key_Escape;
  }
  return Qt::Key_unknown;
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

 private:
  // Key events go to the form's window, as the window system delivers them: Qt passes them on
  // to the focused widget, shortcuts and focus keys first.
  QWindow* KeyTarget() const { return Form()->Native().window.windowHandle(); }

  void ShowActive(TForm1& form) override {
    form.Show();
    QWidget& window = form.Native().window;
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
      ADD_FAILURE() << "Form1 did not become active";
    }
  }

  void TypeCharacters(std::string_view utf8) override {
    for (const char c : utf8) {
      QTest::keyClick(KeyTarget(), c);
    }
  }

  void PressKey(Key key, unsigned modifiers) override {
    Qt::KeyboardModifiers qtModifiers;
    if ((modifiers & kShift) != 0) {
      qtModifiers |= Qt::ShiftModifier;
    }
    if ((modifiers & kControl) != 0) {
      qtModifiers |= Qt::ControlModifier;
    }
    if (key == Key::KeypadEnter) {
      qtModifiers |= Qt::KeypadModifier;
    }
    QTest::keyClick(KeyTarget(), QtKey(key, modifiers), qtModifiers);
  }

  void PasteText(std::string_view bytes) override {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
  }

  void ClickAtTheMiddleOf(TControl& control) override {
    QWidget& window = Form()->Native().window;
    QWidget& widget = control.Native().Widget();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget.mapTo(&window, widget.rect().center()));
  }

  void Settle() override {
    QCoreApplication::processEvents();
    // After a failure box the form is active again and the focus back where it was.
    if (Form() != nullptr &&
        !QTest::qWaitFor(
            [this] { return QApplication::activeWindow() == &Form()->Native().window; }, 2000)) {
      ADD_FAILURE() << "Form1 is not active after the step";
    }
    QCoreApplication::processEvents();
  }

  void Answer(QMessageBox& box) {
    SeeBox(ShownText(box).toStdString(), box.windowTitle().toStdString());
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box.reject();
    }
  }
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() {
  return std::make_unique<QtWindowDriver>();
}

}  // namespace tf::test
