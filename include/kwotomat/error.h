// The codes of the library's refusals, so that a program can branch on them and show its
// own text. Shared by the C++ interface, the C interface and the program itself.
#pragma once

#include <string_view>

#include "kwotomat/export.h"

namespace kwotomat {

// Why a call gave no answer. The numeric values are stable: the C interface returns the
// same numbers, and new codes only ever come at the end.
enum class Error : int {
  kNone = 0,
  // The amount text, read by Convert's strict rule (see there):
  kNoDigit = 1,                // nothing but blanks, a sign or a separator: "", "-", ","
  kForbiddenCharacter = 2,     // a character no amount holds: "1e3", "12 zł", a NUL inside
  kMisplacedMinus = 3,         // "5-", "--5"
  kBadGrouping = 4,            // "1 23", "12  345"
  kSecondSeparator = 5,        // "1,234.5"
  kNoFractionDigit = 6,        // "12,"
  kTooManyFractionDigits = 7,  // "12,345"
  kTooLarge = 8,               // more than 15 whole digits, or a `whole` above the limit
  kSubunitsOutOfRange = 9,     // Spell's `subunits` above 99
  // The arguments:
  kInvalidCurrency = 10,  // a Currency value that is none of the enumerators
  kInvalidFormat = 11,    // likewise for Format
  // Parse and Check: the words are not one amount (`reason` and `offset` say where).
  kNotWords = 12,
};

// A short stable ASCII name of the code, for logs and bindings: "too_large"; "unknown" for
// a value that is no code.
[[nodiscard]] KWOTOMAT_EXPORT std::string_view ErrorName(Error error);

}  // namespace kwotomat
