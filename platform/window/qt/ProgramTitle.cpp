// The application title from the program's path; the only Qt used is QString for the
// lower-casing of non-ASCII letters.
#include "platform/window/ProgramTitle.h"

#include <QString>

namespace tf {

std::string TitleFromProgramPath(std::string_view path, char separator) {
  // The title is made from a 255-character buffer; a longer path is seen cut.
  constexpr qsizetype kPathRoom = 255;
  QString name =
      QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).left(kPathRoom);
  name = name.mid(name.lastIndexOf(QChar::fromLatin1(separator)) + 1);
  if (const qsizetype point = name.indexOf(u'.'); point >= 0) {
    name.truncate(point);
  }
  if (name.isEmpty()) {
    return {};
  }
  const qsizetype firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  return (name.left(firstLength) + name.mid(firstLength).toLower()).toStdString();
}

}  // namespace tf
