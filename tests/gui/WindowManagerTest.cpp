// Form1 under a real window manager (openbox on an X display of the test's own, see
// own-display.sh): what the window manager does to the window, which no offscreen test can
// show. The designed outer size is the rule of the normal state: maximised by the window
// manager the window stays so, and restored it is 271 x 273 at its place again. A window
// minimised behind the failure box is restored and active once the box closes.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "tests/gui/ShownForm.h"
#include "tests/gui/WindowManagerRequests.h"
#include "ui/Unit1.h"

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(tf::test::ShowFreshForm(folder_, form_)); }
  void cleanup() {
    tf::ErrorBox::SetObserver(nullptr);
    form_.reset();
  }

  // As the maximise box, a double click on the title or a tool asks it: the window takes the
  // screen's free area and keeps it (frame extents that change with the state make no resize of
  // the window's own), and is back at its designed place and outer size once restored.
  void maximisedByTheWindowManagerStaysSoAndRestoresToTheDesign() {
    QWidget& window = Window();
    const QRect designed(192, 125, 271, 273);
    QTRY_COMPARE(Frame(window), designed);
    const QRect screen = window.screen()->availableGeometry();

    QVERIFY(tf::test::AskToMaximise(window.winId(), true));
    QTRY_VERIFY(window.isMaximized());
    QTRY_COMPARE(Frame(window), screen);
    // Once the frame's new extents have come in, nothing takes the state back.
    QTest::qWait(500);
    QVERIFY(window.isMaximized());
    QCOMPARE(Frame(window), screen);

    QVERIFY(tf::test::AskToMaximise(window.winId(), false));
    QTRY_VERIFY(!window.isMaximized());
    QTRY_COMPARE(Frame(window), designed);
  }

  // The user minimises the main window while the box is shown (its minimise box still works
  // under a modal box); OK brings it back, active, with the focus on Button1 as before.
  void minimisedBehindTheFailureBoxIsRestoredAndActivated() {
    QWidget& window = Window();
    bool minimisedWhileShown = false;
    tf::ErrorBox::SetObserver([&](QMessageBox& box) {
      window.showMinimized();
      minimisedWhileShown = QTest::qWaitFor([&] { return window.isMinimized(); }, 5000);
      box.button(QMessageBox::Ok)->click();
    });
    // Memo1 is empty, so the run fails.
    QTest::mouseClick(&tf::test::ButtonIn(*form_), Qt::LeftButton);
    QVERIFY(minimisedWhileShown);
    QTRY_VERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QTRY_COMPARE(QApplication::focusWidget(), &tf::test::ButtonIn(*form_));
  }

 private:
  QWidget& Window() const { return form_->Native().window; }
  // The frame as the window system has it. QWidget::frameGeometry() keeps the frame extents it
  // took with the last move or resize, and the window manager may send its new extents after the
  // new geometry (seen under openbox on maximise), which leaves the widget's figure stale.
  static QRect Frame(const QWidget& window) { return window.windowHandle()->frameGeometry(); }

  QTemporaryDir folder_;
  std::unique_ptr<TForm1> form_;
};

TF_GUI_TEST_MAIN(WindowManagerTest)
#include "WindowManagerTest.moc"
