// Lower case for the title rule by Qt's own rule, as for any text Qt shows.
#include "platform/window/ProgramTitle.h"

#include <QString>

namespace tf {

std::u16string LowerCaseBySystem(std::u16string_view text) {
  const QString lower =
      QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toLower();
  return {reinterpret_cast<const char16_t*>(lower.utf16()), static_cast<std::size_t>(lower.size())};
}

}  // namespace tf
