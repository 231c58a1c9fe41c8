// Our UTF-8 texts (std::string_view) as Qt's strings.
#pragma once

#include <QString>
#include <string_view>

namespace kwotomat {

[[nodiscard]] inline QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kwotomat
