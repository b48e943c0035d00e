// The window layer's system-independent rules (title, final ".", scaling arithmetic); the only
// Qt used is QString for the lower-casing of non-ASCII letters.
#include "window/Rules.h"

#include <QString>
#include <cstdint>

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

std::string WithFinalPeriod(std::string_view message) {
  constexpr unsigned char kPeriod = '.';
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > kPeriod) {
    text += '.';
  }
  return text;
}

int ScaleRounded(int value, int numerator, int denominator) {
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t half = denominator / 2;
  const std::int64_t rounded =
      product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  return static_cast<int>(rounded);
}

int DesignPixelsFromPoints(int points) {
  return ScaleRounded(points, kDesignPixelsPerInch, 72);
}

}  // namespace tf
