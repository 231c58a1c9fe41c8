// The names of the library's codes (kwotomat/error.h).
#include "kwotomat/error.h"

namespace kwotomat {

// Each name has to stay a string literal: kwotomat_error_name passes data() of the view to C
// callers, who need the ending NUL and storage that outlives the call.
std::string_view ErrorName(Error error) {
  switch (error) {
    case Error::kNone:
      return "none";
    case Error::kNoDigit:
      return "no_digit";
    case Error::kForbiddenCharacter:
      return "forbidden_character";
    case Error::kMisplacedMinus:
      return "misplaced_minus";
    case Error::kBadGrouping:
      return "bad_grouping";
    case Error::kSecondSeparator:
      return "second_separator";
    case Error::kNoFractionDigit:
      return "no_fraction_digit";
    case Error::kTooManyFractionDigits:
      return "too_many_fraction_digits";
    case Error::kTooLarge:
      return "too_large";
    case Error::kSubunitsOutOfRange:
      return "subunits_out_of_range";
    case Error::kInvalidCurrency:
      return "invalid_currency";
    case Error::kInvalidFormat:
      return "invalid_format";
    case Error::kNotWords:
      return "not_words";
  }
  // Reached by a value that is no enumerator, such as an int cast by the C interface.
  return "unknown";
}

}  // namespace kwotomat
