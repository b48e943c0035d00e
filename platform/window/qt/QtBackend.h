// The Qt backend's side of the window layer: what stands behind the Impl classes of
// window/*.h, the push button with the layer's keyboard rules, and the seams tests use
// (the error box observer, the screen density). Only platform/window/qt and the window tests include it.
#pragma once

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/Forms.h"
#include "platform/window/StdCtrls.h"

namespace tf {

class TControl::Impl {
 public:
  explicit Impl(QWidget& widget) : widget_(&widget) {}
  QWidget& Widget() const { return *widget_; }

 private:
  QPointer<QWidget> widget_;
};

class TMemoLines::Impl {
 public:
  explicit Impl(QPlainTextEdit& edit);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  std::int64_t Count();
  std::string_view Line(std::int64_t index);
  void Clear();
  void Append(std::string_view text);
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate();

 private:
  // One display line: a screen row of a block as the box's text layout breaks it, as its
  // place in text_.
  struct Row {
    qsizetype start;
    int length;
  };
  void InsertPendingAppends();
  void EnsureRowIndex();
  bool RowIndexIsCurrent() const;
  void BuildRowIndex();

  QPlainTextEdit& edit_;
  QMetaObject::Connection contentsChanged_;
  std::vector<Row> rows_;
  bool rowsValid_ = false;
  int rowsWidth_ = -1;
  QSize sentViewportSize_;
  QFont rowsFont_;
  int updateDepth_ = 0;
  QString pendingAppends_;
  // The document's text as the row index was built from it: the rows point into it.
  QString text_;
  std::string lineUtf8_;
};

// The top-level window of a form: a scroll area over the form's client, so that the parts of
// the client beyond a small window stay reachable. Keeps its designed outer size, frame included.
class FormWindow : public QScrollArea {
 public:
  FormWindow();
  void SetDesignedOuterGeometry(const QRect& outer);
  std::function<void()> onClosed;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FitOuterSize();
  QSize outerSize_;
  std::optional<QMargins> fittedMargins_;
};

class TForm::Impl {
 public:
  FormWindow window;
  QWidget* client = nullptr;
  // In creation order; destroyed before `window` deletes the widgets behind them.
  std::vector<std::unique_ptr<TComponent>> components;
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

// The screen density the next form is created for, in pixels per inch. Qt's own high-density
// scaling is switched off by TApplication, so the screen reports its real density here and no
// size is scaled twice; tests set the density instead of needing such a screen.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInchForTesting(std::optional<int> pixelsPerInch);

// The density rule on a loaded form client: at another density than 96 the window font follows
// the density, and when its text height is then not 13 pixels every component's geometry and
// explicit font follow the text height.
void ScaleForDensity(QWidget& client, int pixelsPerInch);

}  // namespace tf
