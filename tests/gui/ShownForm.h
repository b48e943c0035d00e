// What the window tests share: a fresh folder as the current one with Form1 shown and active in
// it, File.dat read back as bytes, the boxes as widgets and their display lines fetched, and the
// stock box that Memo2's line view stands in for.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/window/qt/LineView.h"
#include "platform/window/qt/QtBackend.h"
#include "ui/Unit1.h"

namespace tf::test {

// The bytes of `values` as little-endian 4-byte records.
inline QByteArray Records(std::initializer_list<qint32> values) {
  QByteArray bytes;
  for (const qint32 value : values) {
    const auto u = static_cast<quint32>(value);
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.append(static_cast<char>((u >> shift) & 0xFFu));
    }
  }
  return bytes;
}

// File.dat of the current folder, or "(missing)" when there is none.
inline QByteArray ReadDataFile() {
  QFile data(QStringLiteral("File.dat"));
  return data.open(QFile::ReadOnly) ? data.readAll() : QByteArray("(missing)");
}

// The text box `name` ("Memo1"), the read-only line view `name` ("Memo2") and the button of
// `form`, as the widgets the window system sees.
inline QPlainTextEdit& EditIn(TForm1& form, const char* name) {
  return *form.Native().window.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
}
inline LineView& ViewIn(TForm1& form, const char* name) {
  return dynamic_cast<LineView&>(
      *form.Native().window.findChild<QWidget*>(QString::fromLatin1(name)));
}
inline QPushButton& ButtonIn(TForm1& form) {
  return *form.Native().window.findChild<QPushButton*>(QStringLiteral("Button1"));
}

// Every display line of `lines`, fetched one by one as the transform fetches them.
inline QStringList FetchAll(TMemoLines& lines) {
  QStringList fetched;
  const std::int64_t count = lines.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string_view line = lines.Line(i);
    fetched << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  }
  return fetched;
}

// The stock read-only box as the form would make it in place of the line view `view`: beside it
// in its parent, over its place, wrapping at its width, without scroll bars, its caret moved by
// keys too (as the form made its read-only box before the view), and shown.
inline std::unique_ptr<QPlainTextEdit> StockBoxFor(QWidget& view) {
  auto stock = std::make_unique<QPlainTextEdit>(view.parentWidget());
  stock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stock->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  stock->setReadOnly(true);
  stock->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  stock->setGeometry(view.geometry());
  stock->show();
  return stock;
}

// Makes `folder` the current folder without a File.dat, then `form` a new TForm1, shown and
// active. False when a step fails.
[[nodiscard]] inline bool ShowFreshForm(const QTemporaryDir& folder,
                                        std::unique_ptr<TForm1>& form) {
  if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
    return false;
  }
  QFile::remove(QStringLiteral("File.dat"));
  form = std::make_unique<TForm1>();
  form->Show();
  form->Native().window.activateWindow();
  return QTest::qWaitForWindowActive(&form->Native().window);
}

}  // namespace tf::test
