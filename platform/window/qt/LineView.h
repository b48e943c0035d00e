// The Qt backend's read-only text box for a text the program fills: a view over one UTF-8 buffer
// and 32-bit line ends, that lays out, paints and caches only the lines it shows, wrapped at its
// width by the toolkit's own text layout exactly as the stock text box wraps them.
#pragma once

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTextLayout>
#include <QTextOption>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/window/DisplayLines.h"
#include "platform/window/KnownRows.h"
#include "platform/window/LineStore.h"

class QMimeData;
class QMenu;

namespace tf {

// A place in the text: a line (between two line breaks) and a UTF-16 offset in it.
struct TextPlace {
  qsizetype line = 0;
  int column = 0;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
  // The check reads the comparison's own zero, which the compiler writes, as a null pointer.
  friend auto operator<=>(const TextPlace&,
                          const TextPlace&) = default;  // NOLINT(modernize-use-nullptr)
};

// The word around `column` of a line, as the stock box's cursor finds it: a run of spaces is no
// word, and a place just after a word (before a space or the line's end) is in that word. A
// double click selects it; screen readers read by it.
std::pair<int, int> WordAround(const QString& line, int column);

class LineView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit LineView(QWidget* parent);
  ~LineView() override;

  // The text, its lines separated by "\n". Setting it replaces everything, as emptying and one
  // append would.
  QString toPlainText() const;
  void setPlainText(const QString& text);
  // Appends `lines` (UTF-8, each ended by "\n") at the end; caret and selection stay.
  void AppendLines(std::string_view lines);
  void Clear();

  // Lines, each the text between two breaks: an empty text is one empty line.
  qsizetype LineCount() const { return static_cast<qsizetype>(store_.LineCount()); }
  QString LineText(qsizetype line) const;
  // Changes whenever the text, the row width or the font changes: rows walked at one revision
  // stay right until it changes. Takes in a new width or font first.
  std::uint64_t Revision();
  std::uint64_t LastRevision() const { return revision_; }  // as it stands, nothing taken in
  std::string_view LineBytes(qsizetype line) const;
  bool Ascii() const { return store_.Ascii(); }
  // The rows of a line as the stock text box lays them out at this box's width and font: the
  // offset at which each row starts. Not cached; the view's own rows are.
  void RowStartsOf(const QString& lineText, std::vector<int>& starts) const;
  // The one-row test at this box's width and font.
  const OneRowTest& OneRow() const { return oneRow_; }

  QString SelectedText() const;
  QString TextBetween(TextPlace first, TextPlace last) const;
  void SelectAll();
  void Copy() const;
  TextPlace Caret() const { return caret_; }
  TextPlace Anchor() const { return anchor_; }
  void SetSelection(TextPlace anchor, TextPlace caret);
  QMenu* CreateContextMenu(QWidget* parent);

  // Offsets in the whole text, in UTF-16 units with one for each line break, for screen
  // readers.
  qsizetype CharacterCount() const;
  qsizetype OffsetOf(TextPlace place) const;
  TextPlace PlaceAt(qsizetype offset) const;
  // The screen row `place` is on, as its first column and the column past its end; a row that
  // wraps at a space ends before that space, as the stock box's row end does.
  std::pair<int, int> RowAround(TextPlace place);
  // The place drawn nearest to `point` (viewport coordinates), and the rectangle of the
  // character at `place`.
  TextPlace PlaceAtPoint(QPoint point);
  QRect CharacterRect(TextPlace place);
  QRect CaretRect();
  // The caret's rectangle (Qt::ImCursorRectangle) in the view's coordinates, where the window
  // opens the Menu key's menu.
  QVariant inputMethodQuery(Qt::InputMethodQuery query)
      const override;  // a pixel wide, where the caret is drawn (none when out of view)

  // Qt's accessibility factory for the view: a read-only text box with a text interface.
  static QAccessibleInterface* AccessibleInterface(const QString& className, QObject* object);

  // The caret motions the keys make (each a row of the key table).
  enum class Motion {
    CharacterLeft,
    CharacterRight,
    WordLeft,
    WordRight,
    RowUp,
    RowDown,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd,
    PageUp,
    PageDown,
  };

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct CachedLine {
    std::unique_ptr<QTextLayout> layout;  // laid out at the current width, rows on a grid
  };

  void TextChanged();
  TextPlace End() const;  // the place after the last character
  TextPlace Clamped(TextPlace place) const;
  void FollowWidthAndFont();
  void LayoutChanged();
  int RowWidth() const;
  qreal RowHeight() const { return rowHeight_; }
  int VisibleRows() const;     // rows the view's height holds whole
  int ScrollPageRows() const;  // the stock box's scroll page: rows above the bottom margin
  qreal TopMargin() const;     // shown above the first row only at the top of the text
  void LayOut(QTextLayout& layout) const;
  QTextLayout& LayoutOf(qsizetype line);
  int RowCountOf(qsizetype line);
  static qreal HeightOf(const QTextLayout& layout);  // from its first row's top to its last's end
  int RowOf(TextPlace place);
  // Calls `visit(line, layout, top)` for each line from the top of the view on, `top` the
  // viewport y of its first row, until `visit` returns false or the text ends.
  template <typename Visit>
  void ForEachShownLine(Visit visit);
  // Moves the top of the view by `rows` rows (negative: up), within the text; the rows moved.
  int ScrollRows(int rows);
  int MoveTop(int rows);  // the same, as a step of a move that TopMoved() ends
  // Where the view's top stands in the top line's layout, as the stock box's text stands: the
  // nominal place of the top row, and the fraction of a pixel the moves so far left over.
  qreal NominalTop(TextPlace lineAndRow);
  qreal TopOffset() { return NominalTop(TextPlace{topLine_, topRow_}) + fraction_; }
  void TopMoved();           // after a move of the top: the fraction, the scroll bar, a repaint
  void ForgetTheFraction();  // the rows are others: the top as it is, at its nominal place
  bool CanScrollDown();
  // Rows from the top of the view to the end of the text, counted to one past `limit` at most.
  int RowsFromTop(int limit);
  int RowsFromTopTo(TextPlace place);  // from the top of the view, which is above `place`
  void EnsureCaretVisible();
  void UpdateScrollBar();
  // After a layout found a line's rows: the scroll bar follows once the event at hand is done,
  // since it may not change while lines are walked.
  void ScrollBarLater();
  // The caret to `to`, the anchor with it unless kept; the view follows the caret unless told not.
  void MoveCaret(TextPlace to, bool keepAnchor, bool follow = true);
  TextPlace AfterLine(qsizetype line) const;
  void SelectTo(QPoint point);  // extends the mouse's selection to the place at `point`
  void AutoScroll();
  TextPlace Moved(TextPlace from, int key, bool byWord);
  TextPlace Moved(Motion motion, bool select);  // where a motion of the keys takes the caret
  TextPlace RowMoved(TextPlace from, int rows);
  std::optional<int> PageScrolled(bool down);
  TextPlace PageMoved(bool down);
  void SelectionChanged();
  // Offers a non-empty selection to the X11 primary selection, where the system keeps one.
  void OfferSelection();
  void RestartBlink();
  QMimeData* MimeDataOfSelection() const;

  LineStore store_;
  std::uint64_t revision_ = 0;

  QTextOption option_;
  qreal margin_ = 0;
  qreal rowHeight_ = 1;
  OneRowTest oneRow_;
  int laidOutWidth_ = -1;
  QFont laidOutFont_;
  std::unordered_map<qsizetype, CachedLine> cache_;
  KnownRows knownRows_;  // what the scroll bar counts, as the stock box's counts
  bool scrollBarLater_ = false;

  qsizetype topLine_ = 0;
  int topRow_ = 0;        // rows of topLine_ above the view
  TextPlace settledTop_;  // the top (a line and a row of it) the fraction was settled for
  qreal fraction_ = 0;
  TextPlace anchor_;
  TextPlace caret_;
  // The caret and selection as screen readers were last told of them.
  TextPlace announcedCaret_;
  TextPlace announcedFirst_;
  TextPlace announcedLast_;
  qreal wantedX_ = -1;
  qreal pageY_ = -1;      // the caret's y in the view that page moves keep, or none
  qreal keptPageY_ = -1;  // that y as the page move under way found it
  qreal wheelRows_ = 0;   // rows a wheel turned that are not yet scrolled (positive: up)  // the
                          // caret's x that row moves keep, or none
  bool caretShown_ = true;
  bool focused_ = false;  // has the focus, no menu of its own open over it
  bool syncingScrollBar_ = false;
  mutable qsizetype characterCount_ = -1;  // of a text that is not ASCII, or not known
  QBasicTimer blink_;
  QBasicTimer tripleClick_;
  QBasicTimer autoScroll_;
  QPoint doubleClickPoint_;
  std::optional<QPoint> dragStart_;  // a press in the selection, which may drag it out
  // What a drag selects by, and the first word or line it selected, kept whole.
  enum class Selecting { Characters, Words, Lines };
  Selecting selecting_ = Selecting::Characters;
  TextPlace firstPieceStart_;
  TextPlace firstPieceEnd_;
};

}  // namespace tf
