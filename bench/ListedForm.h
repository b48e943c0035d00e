// What the benchmarks of Memo2 at scale share: Form1 created and shown, with the lines of an
// input listed into Memo2 as a run's listing goes in (one update, one append a line).
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

#include "platform/window/Application.h"
#include "platform/window/StdCtrls.h"
#include "platform/window/qt/QtBackend.h"
#include "ui/Unit1.h"

namespace tf::bench {

// Creates Form1, shows it and lists the lines of `input` into Memo2; the Memo2 widget, or null
// when the form could not be made (the failure display has said why). Needs the application.
inline QWidget* ShowFormListing(std::string_view input) {
  Application->CreateForm(Form1);
  if (Form1 == nullptr)
    return nullptr;
  Form1->Show();
  TMemoLines& lines = Form1->Memo2->Lines();
  lines.BeginUpdate();
  for (std::string_view rest = input; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    lines.Append(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  lines.EndUpdate();
  return Form1->Native().window.findChild<QWidget*>(QStringLiteral("Memo2"));
}

}  // namespace tf::bench
