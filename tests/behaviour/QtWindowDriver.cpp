// The behaviour table's driver on the Qt backend: Form1 in this process on the offscreen
// platform, real key and mouse events sent to its window as the window system sends them
// (QTest), pastes through the clipboard as another program's copy offers them, and the failure
// box seen through the error box's observer seam and closed with its OK button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTextDocumentFragment>
#include <QWheelEvent>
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
    case Key::Insert:
      return Qt::Key_Insert;
    case Key::Backspace:
      return Qt::Key_Backspace;
    case Key::Delete:
      return Qt::Key_Delete;
    case Key::A:
      return Qt::Key_A;
    case Key::C:
      return Qt::Key_C;
    case Key::J:
      return Qt::Key_J;
    case Key::M:
      return Qt::Key_M;
    case Key::V:
      return Qt::Key_V;
    case Key::Z:
      return Qt::Key_Z;
    case Key::One:
      return Qt::Key_1;
  }
  return Qt::Key_unknown;
}

// The text the X server's keyboard gives a letter or digit key with the modifiers held: with
// Ctrl a letter is its control character (Ctrl+J is LF, Ctrl+M CR); Alt changes nothing. Empty
// for the other keys, whose text QTest gives as the window system does.
QString WindowSystemText(Key key, unsigned modifiers) {
  char c = 0;
  switch (key) {
    case Key::A:
      c = 'a';
      break;
    case Key::C:
      c = 'c';
      break;
    case Key::Z:
      c = 'z';
      break;
    case Key::J:
      c = 'j';
      break;
    case Key::M:
      c = 'm';
      break;
    case Key::V:
      c = 'v';
      break;
    case Key::One:
      return QStringLiteral("1");
    default:
      return {};
  }
  if ((modifiers & kControl) != 0) {
    return QString(QChar(static_cast<char16_t>(c - 'a' + 1)));
  }
  return QString(
      QChar::fromLatin1((modifiers & kShift) != 0 ? static_cast<char>(c - 'a' + 'A') : c));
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

  // ASCII as QTest types it; any other character as a keyboard layout or a typing tool gives it,
  // with the key code Qt makes of a character without a key of its own (its upper case).
  void TypeCharacters(std::string_view utf8) override {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (qsizetype at = 0; at < text.size();) {
      const QChar c = text.at(at);
      if (c.unicode() < 0x80) {
        QTest::keyClick(KeyTarget(), static_cast<char>(c.unicode()));
        ++at;
        continue;
      }
      const qsizetype length = c.isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
      const QString character = text.mid(at, length);
      const auto code = static_cast<int>(character.toUpper().toUcs4().value(0));
      QTest::sendKeyEvent(QTest::Click, KeyTarget(), static_cast<Qt::Key>(code), character,
                          Qt::NoModifier);
      at += length;
    }
  }

  void CommitText(std::string_view utf8) override {
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    if (QObject* focus = QGuiApplication::focusObject()) {
      QCoreApplication::sendEvent(focus, &commit);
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
    if ((modifiers & kAlt) != 0) {
      qtModifiers |= Qt::AltModifier;
    }
    if (key == Key::KeypadEnter) {
      qtModifiers |= Qt::KeypadModifier;
    }
    const QString text = WindowSystemText(key, modifiers);
    if (text.isEmpty()) {
      QTest::keyClick(KeyTarget(), QtKey(key, modifiers), qtModifiers);
    } else {
      QTest::sendKeyEvent(QTest::Click, KeyTarget(), QtKey(key, modifiers), text, qtModifiers);
    }
  }

  void PutOnClipboard(std::string_view bytes) override {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain"),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QApplication::clipboard()->setMimeData(mime);
  }

  bool InView(TControl& control) const override {
    QScrollArea& area = Form()->Native().window;
    const QWidget& widget = control.Native().Widget();
    const QRect at(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size());
    return at.intersects(area.viewport()->rect());
  }

  // To the widget under the pointer, and on to each parent in turn while none takes it, as Qt
  // delivers the window system's wheel (it passes on no wheel event made in the program).
  void WheelAtTheMiddleOf(TControl& control, int notches) override {
    QWidget& widget = control.Native().Widget();
    const QPoint middle = widget.rect().center();
    const QPointF global = widget.mapToGlobal(QPointF(middle));
    QWidget* under = widget.childAt(middle);
    for (QWidget* target = under != nullptr ? under : &widget; target != nullptr;
         target = target->isWindow() ? nullptr : target->parentWidget()) {
      QWheelEvent wheel(target->mapFromGlobal(global), global, QPoint(), QPoint(0, 120 * notches),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      if ((QApplication::sendEvent(target, &wheel) && wheel.isAccepted()) ||
          target->testAttribute(Qt::WA_NoMousePropagation)) {
        break;
      }
    }
  }

  // As the window system's secondary button sends it; the menu pops up at once and is read and
  // closed before anything else runs.
  void OpenContextMenuAt(TControl& control) override {
    QWidget& widget = control.Native().Widget();
    QWidget* target = widget.focusProxy() != nullptr ? widget.focusProxy() : &widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) {
      target = area->viewport();
    }
    const QPoint middle = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, target->mapToGlobal(middle));
    QApplication::sendEvent(target, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      ADD_FAILURE() << "no context menu opened";
      return;
    }
    std::vector<std::pair<std::string, bool>> entries;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) {
        entries.emplace_back(action->text().toStdString(), action->isEnabled());
      }
    }
    SeeMenu(entries);
    menu->close();
    // On X a popup menu grabs the input and never takes the activation; the offscreen platform
    // hands the activation to it, so the form gets back what it never lost on X.
    QWidget& window = Form()->Native().window;
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
      ADD_FAILURE() << "Form1 did not become active again after its menu";
    }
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
