// The main window as laid out: the components' geometry, texts, fonts and tab order, the box
// settings, focus at start, accessible names, and the density rule at 96 and 192 dpi.
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "platform/window/Density.h"
#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"
#include "tests/gui/GuiTestMain.h"
#include "ui/Unit1.h"

namespace {

QWidget& WindowOf(const TForm1& form) {
  return form.Native().window;
}

// Searches the window's descendants by object name and type, so a component of another type under
// that name counts as missing. A reference must be returned, so a missing component ends the
// program through qFatal instead of failing one check.
template <class T>
T& Child(const TForm1& form, const char* name) {
  auto* child = WindowOf(form).findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) {
    qFatal("no component %s", name);
  }
  return *child;
}

}  // namespace

// Geometry, fonts and texts are checked on a form that is not shown, as they are set once it is
// constructed. Only tests that need the outer frame, the focus or visible scroll bars call Show
// and wait for the window.
class Form1LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The density must be set before the form is made, because the form takes its sizes from it
    // during construction. A test for another density therefore sets it and builds a new form.
    tf::SetScreenPixelsPerInchForTesting(96);
    form_ = std::make_unique<TForm1>();
  }
  void cleanup() {
    form_.reset();
    // An empty value takes the override away, after the form made under it is gone.
    tf::SetScreenPixelsPerInchForTesting(std::nullopt);
  }

  // Rectangles are x, y, width, height in pixels at 96 dpi. Memo1 covers x from 8 up to 113, which
  // leaves 15 pixels before Memo2 at 128.
  void controlsHaveTheDesignedGeometryTextAndFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Memo1") << "Memo1" << QRect(8, 48, 105, 137) << "" << 11 << false;
    QTest::newRow("Memo2") << "Memo2" << QRect(128, 48, 105, 137) << "" << 11 << false;
    QTest::newRow("Button1") << "Button1" << QRect(72, 192, 97, 33) << "Преобразовать" << 11
                             << false;
  }
  void controlsHaveTheDesignedGeometryTextAndFont() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    auto& widget = Child<QWidget>(*form_, name.toLatin1().constData());
    QCOMPARE(widget.geometry(), geometry);
    // Each kind of component gives its text through its own class: the button, the line view of
    // Memo2, or the plain text edit of Memo1.
    if (auto* button = qobject_cast<QPushButton*>(&widget)) {
      QCOMPARE(button->text(), text);
    } else {
      const auto* view = dynamic_cast<tf::LineView*>(&widget);
      QCOMPARE(view != nullptr ? view->toPlainText()
                               : qobject_cast<QPlainTextEdit*>(&widget)->toPlainText(),
               text);
    }
    QCOMPARE(widget.font().pixelSize(), pixelSize);
    QCOMPARE(widget.font().bold(), bold);
    // QFontInfo names the font really used after matching, while font() only repeats the request,
    // so a substituted family fails here.
    QCOMPARE(QFontInfo(widget.font()).family(), QStringLiteral("Liberation Sans"));
  }

  // Labels size themselves to their text: the place is designed, the size is the text's.
  void labelsStandAtTheirPlaceUnclipped_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Label1") << "Label1" << QPoint(96, 8) << "Файл F" << 13 << true;
    QTest::newRow("Label2") << "Label2" << QPoint(8, 32) << "до преобразования:" << 11 << false;
    QTest::newRow("Label3") << "Label3" << QPoint(128, 32) << "после преобразования:" << 11
                            << false;
  }
  void labelsStandAtTheirPlaceUnclipped() {
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    auto& label = Child<QLabel>(*form_, name.toLatin1().constData());
    QCOMPARE(label.pos(), place);
    QCOMPARE(label.text(), text);
    QCOMPARE(label.font().pixelSize(), pixelSize);
    QCOMPARE(label.font().bold(), bold);
    const QFontMetrics metrics(label.font());
    // Lower limits, not exact sizes: the text's measure depends on the font, and a label may be
    // larger than its text but must not cut it.
    QVERIFY(label.width() >= metrics.horizontalAdvance(text));
    QVERIFY(label.height() >= metrics.height());
  }

  void labelsDoNotOverlap() {
    // QRect::right() is the last column inside the rectangle, so the labels may touch but not
    // share a column. With Label2 at 8 and Label3 at 128, Label2 may be 120 pixels wide: 8 + 120 -
    // 1 = 127.
    QVERIFY(Child<QLabel>(*form_, "Label2").geometry().right() <
            Child<QLabel>(*form_, "Label3").geometry().left());
  }

  void windowOpensAtItsDesignedPlaceAndOuterSize() {
    QWidget& window = WindowOf(*form_);
    QCOMPARE(window.windowTitle(), QStringLiteral("Типизированные файлы"));
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // frameGeometry includes the title bar and borders, which the window system may add only after
    // the window is exposed, so the comparison is retried.
    QTRY_COMPARE(window.frameGeometry(), QRect(192, 125, 271, 273));
    QVERIFY(!window.isMaximized() && !window.isMinimized());
  }

  void focusStartsInMemo1AndTabCyclesTheBoxesAndButton() {
    QWidget& window = WindowOf(*form_);
    form_->Show();
    window.activateWindow();
    // There is no application focus widget until the window is active, so the focus checks must
    // come after this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto& memo1 = Child<QWidget>(*form_, "Memo1");
    auto& memo2 = Child<QWidget>(*form_, "Memo2");
    auto& button1 = Child<QWidget>(*form_, "Button1");
    QTRY_COMPARE(QApplication::focusWidget(), &memo1);
    QTest::keyClick(&memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &memo2);
    QTest::keyClick(&memo2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &button1);
    QTest::keyClick(&button1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &memo1);
    // Qt reports Shift+Tab as Key_Backtab, so that is the key to send for going backwards.
    QTest::keyClick(&memo1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), &button1);
  }

  // Memo2, read-only, is a line view, which always wraps at its width, types nothing and keeps
  // Tab for the focus; its selection by keyboard and mouse is LineViewTest's.
  void boxesWrapWithoutScrollBarsAndMemo2IsReadOnlyButSelectable() {
    for (const char* name : {"Memo1", "Memo2"}) {
      auto& box = Child<QAbstractScrollArea>(*form_, name);
      QCOMPARE(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QCOMPARE(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      // Memo2 is held to Memo1's background, so being read-only must not give it a different
      // colour.
      QCOMPARE(
          box.palette().color(QPalette::Active, QPalette::Base),
          Child<QPlainTextEdit>(*form_, "Memo1").palette().color(QPalette::Active, QPalette::Base));
      // The selection is hidden without the focus.
      QCOMPARE(box.palette().color(QPalette::Inactive, QPalette::Highlight),
               box.palette().color(QPalette::Inactive, QPalette::Base));
    }
    auto& memo1 = Child<QPlainTextEdit>(*form_, "Memo1");
    QCOMPARE(memo1.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Without this setting Tab would type a tab character into Memo1 and the focus would stay
    // there.
    QVERIFY(memo1.tabChangesFocus());
    QVERIFY(!memo1.isReadOnly());
    QVERIFY(dynamic_cast<tf::LineView*>(&Child<QWidget>(*form_, "Memo2")) != nullptr);
    QCOMPARE(Child<QWidget>(*form_, "Memo2").focusPolicy(), Qt::StrongFocus);
  }

  void boxesAreNamedByTheirLabelsForScreenReaders() {
    for (const auto& [box, label] :
         {std::pair{"Memo1", "до преобразования:"}, std::pair{"Memo2", "после преобразования:"}}) {
      QAccessibleInterface* accessible =
          QAccessible::queryAccessibleInterface(&Child<QWidget>(*form_, box));
      QVERIFY(accessible != nullptr);
      // The name is the label's whole text, colon included, so changing a label's text changes
      // what is expected here.
      QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(label));
    }
  }

  // Near the design density the window font keeps its 11 px, so nothing may be scaled: the
  // components keep their designed geometry and fonts whatever text height the font has.
  void nearTheDesignDensityNothingIsScaled_data() {
    QTest::addColumn<int>("pixelsPerInch");
    // Scaling by density alone would move Memo2 at 100 dpi from 128 to about 133 (128 * 100 / 96),
    // so the unchanged geometry below tells the two rules apart.
    for (const int pixelsPerInch : {97, 98, 99, 100}) {
      QTest::newRow(qPrintable(QString::number(pixelsPerInch))) << pixelsPerInch;
    }
  }
  void nearTheDesignDensityNothingIsScaled() {
    QFETCH(int, pixelsPerInch);
    tf::SetScreenPixelsPerInchForTesting(pixelsPerInch);
    // Replaces the form init made at 96 dpi. The new form is constructed before the old one is
    // destroyed, so both exist for a moment.
    form_ = std::make_unique<TForm1>();
    QCOMPARE(Child<QWidget>(*form_, "Memo1").font().pixelSize(), 11);
    QCOMPARE(Child<QWidget>(*form_, "Memo1").geometry(), QRect(8, 48, 105, 137));
    QCOMPARE(Child<QWidget>(*form_, "Memo2").geometry(), QRect(128, 48, 105, 137));
    QCOMPARE(Child<QWidget>(*form_, "Button1").geometry(), QRect(72, 192, 97, 33));
    QCOMPARE(Child<QLabel>(*form_, "Label1").font().pixelSize(), 13);
    QCOMPARE(Child<QLabel>(*form_, "Label2").pos(), QPoint(8, 32));
  }

  // At 192 dpi the window font doubles (11 to 22 px); its text height then is not twice the
  // font's own at 11 px, so the components follow it; the window keeps its outer size and
  // scrolls to the rest.
  void doubleDensityScalesComponentsButNotTheWindow() {
    tf::SetScreenPixelsPerInchForTesting(192);
    form_ = std::make_unique<TForm1>();
    auto& memo1 = Child<QWidget>(*form_, "Memo1");
    QCOMPARE(memo1.font().pixelSize(), 22);
    const int textHeight = QFontMetrics(memo1.font()).height();
    QFont designFont = memo1.font();
    designFont.setPixelSize(11);
    const int designTextHeight = QFontMetrics(designFont).height();
    // If the two heights were equal, scaled() would return its argument and the checks below would
    // pass on an unscaled form.
    QVERIFY(textHeight != designTextHeight);
    // The factor is the ratio of text heights, not 192 / 96. With heights of 25 and 12, for
    // instance, 8 becomes about 16.7 before rounding, where plain doubling gives 16.
    auto scaled = [&](int value) { return tf::ScaleRounded(value, textHeight, designTextHeight); };
    // Position and size are scaled and rounded separately, so the right edge is scaled(8) +
    // scaled(105), which can differ by a pixel from scaled(113).
    QCOMPARE(memo1.geometry(), QRect(scaled(8), scaled(48), scaled(105), scaled(137)));
    QCOMPARE(Child<QWidget>(*form_, "Button1").geometry(),
             QRect(scaled(72), scaled(192), scaled(97), scaled(33)));
    // Label1's font follows the text-height ratio as the geometry does, and is not simply doubled
    // from 13 to 26.
    QCOMPARE(Child<QLabel>(*form_, "Label1").font().pixelSize(), scaled(13));
    QCOMPARE(Child<QLabel>(*form_, "Label2").pos(), QPoint(scaled(8), scaled(32)));

    auto& window = static_cast<QScrollArea&>(WindowOf(*form_));
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The outer size is the same as at 96 dpi, so the enlarged components no longer fit and both
    // scroll bars must appear. They become visible only as the shown window is laid out, hence the
    // retry.
    QTRY_COMPARE(window.frameGeometry().size(), QSize(271, 273));
    QTRY_VERIFY(window.horizontalScrollBar()->isVisible());
    QVERIFY(window.verticalScrollBar()->isVisible());
    // A maximum above zero shows that the bar can really scroll, and is not merely visible.
    QVERIFY(window.horizontalScrollBar()->maximum() > 0);
  }

 private:
  std::unique_ptr<TForm1> form_;
};

TF_GUI_TEST_MAIN(Form1LayoutTest)
#include "Form1LayoutTest.moc"
