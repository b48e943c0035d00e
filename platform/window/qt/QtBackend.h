// The Qt backend's side of the window layer: what stands behind the Impl classes of
// platform/window/*.h, the push button with the layer's keyboard rules, and the seam tests
// answer the error box through. Only the window layer and the Qt window tests include it.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextOption>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Density.h"
#include "platform/window/DisplayLines.h"
#include "platform/window/FormDescription.h"
#include "platform/window/Forms.h"
#include "platform/window/StdCtrls.h"

namespace tf {

class TControl::Impl {
 public:
  explicit Impl(QWidget& widget) : widget_(&widget) {}
  QWidget& Widget() const { return *widget_; }
  // Runs the button's Click for every click of its widget, inside the guard.
  void DeliverClicksTo(TButton& button);

 private:
  QPointer<QWidget> widget_;
};

// Where a box's display lines come from: the stock text box, or the line view of a read-only
// box. Each walks its own rows; the rules that make display lines of them are DisplayLines'.
class BoxRows {
 public:
  virtual ~BoxRows() = default;
  // Takes in the box's pending size and font, and tells whether its rows are still those last
  // walked.
  virtual bool RowsAreCurrent() = 0;
  // Tells, without looking at size and font, whether the text is still the one last walked:
  // enough between the count and the fetches of one command.
  virtual bool TextIsAsWalked() const = 0;
  // Adds every row of the box to `rows`, in order, and remembers them as walked.
  virtual void WalkRows(DisplayLines& rows) = 0;
  virtual void Clear() = 0;
  // Inserts `lines` (UTF-8, each ended by "\n") at the end, outside any undo history.
  virtual void InsertAtEnd(std::string_view lines) = 0;
};

class TMemoLines::Impl {
 public:
  explicit Impl(TControl::Impl& box);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  std::int64_t Count();
  std::string_view Line(std::int64_t index);
  void Clear();
  // Inserts `lines` (UTF-8, each ended by "\n") at the end, in one edit outside the undo
  // history.
  void InsertAtEnd(std::string_view lines);

 private:
  void EnsureRowIndex();

  std::unique_ptr<BoxRows> box_;
  DisplayLines rows_;
};

// The one-row test of a box whose rows are laid out in `font` with `option`, `rowWidth` wide
// (the layout's width less the margins). Settings the test does not model leave it the test
// that nothing fits.
OneRowTest OneRowTestFor(const QFont& font, const QTextOption& option, bool designMetrics,
                         qreal rowWidth);

// The width a box lays its text out at, as the stock box does: its viewport's width (any width
// while the viewport has none yet), less the document margin on either side.
qreal TextLayoutWidth(int viewportWidth, qreal documentMargin);

// The UTF-16 units of `text`, for the rules written once.
inline std::u16string_view Utf16Of(QStringView text) {
  return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// `text` with every line break in it the box's one, "\n" (WithOneBreakForEach).
std::u16string WithBoxBreaks(QStringView text);

// Ctrl+Tab moves the focus as Tab does, and Ctrl+Shift+Tab as Shift+Tab, as the system's dialog
// keys do on Windows; Qt leaves both to the focused widget, and its text boxes and buttons do
// nothing with them. The direction (true: forward) when `event` is such a key.
std::optional<bool> ControlTabDirection(const QKeyEvent& event);

// The top-level window of a form: a scroll area over the form's client, so that the parts of
// the client beyond a small window stay reachable. Keeps its designed outer size, frame included,
// while it is in its normal state.
class FormWindow : public QScrollArea {
  Q_OBJECT

 public:
  FormWindow();
  // Qt's accessibility factory for a form's window: a scroll area would be shown to screen
  // readers as a filler; a form's window is a window ("frame" on AT-SPI), named by its caption.
  static QAccessibleInterface* AccessibleInterface(const QString& className, QObject* object);
  void SetDesignedOuterGeometry(const QRect& outer);
  std::function<void()> onClosed;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FitOuterSize();
  QSize outerSize_;
  std::optional<QMargins> fittedMargins_;
  std::optional<QSize> fittedSize_;  // the size the last fit gave the window
  // The geometry the window manager last gave the window maximised or full-screen, until it has
  // put the window back at its place once restored.
  std::optional<QRect> managersGeometry_;
};

// The steps of a form's construction that make widgets; TForm runs them in this order.
class TForm::Impl {
 public:
  Impl();
  int TextHeightAt(const FontDescription& font, int pixels) const;
  void MakeWindow(TForm& form, const FormDescription& description, const DensityScale& density);
  std::unique_ptr<TControl::Impl> CreateControl(const ComponentDescription& component,
                                                const DensityScale& density);
  void SetBuddy(TControl& label, TControl& buddy);
  void SetTabOrder(const std::vector<TControl*>& order);
  void Finish(const FormDescription& description);

  FormWindow window;
  QWidget* client = nullptr;

  // What closing the form's window runs (the main form's ends the application).
  void SetOnClosed(std::function<void()> action) { onClosed_ = std::move(action); }

 private:
  std::function<void()> onClosed_;
  // The client until Finish hands it to the window.
  std::unique_ptr<QWidget> unplacedClient_;
};

// An application whose every event delivery runs inside the guard: an error that escapes the
// handling of any event, outside the innermost guards of the components, is shown and goes no
// further, so it never unwinds through Qt's event loop.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv, std::function<void()> handleCurrentException);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::function<void()> handleCurrentException_;
};

class TApplication::Impl {
 public:
  explicit Impl(TApplication& owner);
  std::string ProgramTitle() const { return title_; }
  void Run(TForm& main);
  void Terminate();
  void CancelPointerCapture();
  void ShowErrorBox(const std::string& caption, const std::string& text);

 private:
  std::string title_;
  // QApplication's command line for its whole life: the title as the program's name, and no
  // argument. Qt names the program by it where a window has no title of its own, so an empty
  // application title stays empty on the screen too.
  std::string programName_;
  int argc_ = 1;
  std::array<char*, 2> argv_{};
  std::unique_ptr<GuardedApplication> qt_;
};

// A push button that is drawn and acts as the default button only while it has the focus:
// Enter without Shift, Ctrl or Alt clicks it; the arrow keys move the focus (Right and Down
// forward, Left and Up backward).
class FormButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A text box whose line breaks are only ever display-line breaks: Enter types the same break
// with Shift or Ctrl held (Qt would type a line separator, U+2028, for Shift), and every other
// way text comes in (a key's text, an input method's commit, a paste, a drop) turns every LF,
// CR LF, lone CR, U+2028 and U+2029 into one. Its text is laid out by a TextBoxLayout.
class FormTextBox : public QPlainTextEdit {
 public:
  explicit FormTextBox(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  // A copy or drag carries the selection as plain text only: the stock box also renders it as
  // rich text, which for a long selection costs many times the plain text (seconds and
  // hundreds of megabytes for a million lines), and the boxes hold plain text anyway.
  QMimeData* createMimeDataFromSelection() const override;
};

// The failure display's message box, the one modal box of the layer.
class ErrorBox {
 public:
  // Shows the modal box with the error icon and one OK button, blocking every window of the
  // program, and returns when the user has closed it.
  static void Show(const QString& caption, const QString& text);
  // Tests answer the box through this: called with the box once it is shown.
  using Observer = std::function<void(QMessageBox& box)>;
  static void SetObserver(Observer observer);
};

}  // namespace tf
