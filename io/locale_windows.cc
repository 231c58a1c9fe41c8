#include "io/locale_windows.h"

#include <string_view>

#include "io/windows.h"

namespace kwotomat::io {

char UserDecimalSeparator() {
  // The longest separator the system allows, and the terminating NUL.
  constexpr int kMaxSeparatorChars = 4;
  wchar_t separator[kMaxSeparatorChars] = {};
  // A separator that does not fit is none of those we take.
  if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, kMaxSeparatorChars) <=
      0) {
    return '.';
  }
  return std::wstring_view(separator) == L"," ? ',' : '.';
}

}  // namespace kwotomat::io
