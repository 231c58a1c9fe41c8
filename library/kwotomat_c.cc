// The C interface: the C++ functions behind plain integers and caller-supplied buffers.
#include "kwotomat/kwotomat_c.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "kwotomat/kwotomat.h"

namespace kwotomat {
namespace {

// The C numbers are the C++ ones; a change to either is a change of the interface.
static_assert(KWOTOMAT_E_NO_DIGIT == static_cast<int>(Error::kNoDigit));
static_assert(KWOTOMAT_E_FORBIDDEN_CHARACTER == static_cast<int>(Error::kForbiddenCharacter));
static_assert(KWOTOMAT_E_MISPLACED_MINUS == static_cast<int>(Error::kMisplacedMinus));
static_assert(KWOTOMAT_E_BAD_GROUPING == static_cast<int>(Error::kBadGrouping));
static_assert(KWOTOMAT_E_SECOND_SEPARATOR == static_cast<int>(Error::kSecondSeparator));
static_assert(KWOTOMAT_E_NO_FRACTION_DIGIT == static_cast<int>(Error::kNoFractionDigit));
static_assert(KWOTOMAT_E_TOO_MANY_FRACTION_DIGITS ==
              static_cast<int>(Error::kTooManyFractionDigits));
static_assert(KWOTOMAT_E_TOO_LARGE == static_cast<int>(Error::kTooLarge));
static_assert(KWOTOMAT_E_SUBUNITS_OUT_OF_RANGE == static_cast<int>(Error::kSubunitsOutOfRange));
static_assert(KWOTOMAT_E_INVALID_CURRENCY == static_cast<int>(Error::kInvalidCurrency));
static_assert(KWOTOMAT_E_INVALID_FORMAT == static_cast<int>(Error::kInvalidFormat));
static_assert(KWOTOMAT_E_NOT_WORDS == static_cast<int>(Error::kNotWords));
static_assert(KWOTOMAT_CURRENCY_COUNT == kCurrencyCount);
static_assert(KWOTOMAT_PLN == static_cast<int>(Currency::kPln));
static_assert(KWOTOMAT_CZK == static_cast<int>(Currency::kCzk));
static_assert(KWOTOMAT_FORMAT_COUNT == kFormatCount);
static_assert(KWOTOMAT_ABBR == static_cast<int>(Format::kAbbr));

constexpr unsigned kKnownFlags = KWOTOMAT_CAPITAL;

// Any int is range-checked by Convert and Spell themselves; a value outside the enum's
// underlying range cannot come from an int, so the casts are well-defined.
[[nodiscard]] SpellOptions OptionsOf(int currency, int format, unsigned flags) {
  return {static_cast<Currency>(currency), static_cast<Format>(format),
          (flags & KWOTOMAT_CAPITAL) != 0};
}

// Copies `text` out as the interface promises.
[[nodiscard]] int Deliver(std::string_view text, int code, char* out, std::size_t out_size,
                          std::size_t* length) {
  if (length != nullptr) *length = text.size();
  if (text.size() >= out_size) {
    if (out_size > 0) out[0] = '\0';
    return KWOTOMAT_E_BUFFER_TOO_SMALL;
  }
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return code;
}

[[nodiscard]] int Deliver(const Conversion& conversion, char* out, std::size_t out_size,
                          std::size_t* length) {
  return Deliver(conversion.ok ? conversion.words : conversion.reason,
                 static_cast<int>(conversion.error), out, out_size, length);
}

[[nodiscard]] bool BadBuffer(const char* out, std::size_t out_size) {
  return out == nullptr && out_size != 0;
}

[[nodiscard]] int Invalid(char* out, std::size_t out_size) {
  if (out != nullptr && out_size > 0) out[0] = '\0';
  return KWOTOMAT_E_INVALID_ARGUMENT;
}

// Nothing may unwind into C. The one exception the functions can meet is std::bad_alloc,
// from the allocation of a phrase.
template <typename Body>
[[nodiscard]] int Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return KWOTOMAT_E_OUT_OF_MEMORY;
  }
}

}  // namespace
}  // namespace kwotomat

extern "C" {

int kwotomat_convert(const char* amount, size_t size, int currency, int format, unsigned flags,
                     char* out, size_t out_size, size_t* length) {
  using namespace kwotomat;
  if ((amount == nullptr && size != 0) || BadBuffer(out, out_size) || (flags & ~kKnownFlags) != 0) {
    return Invalid(out, out_size);
  }
  return Guarded([&] {
    const std::string_view text =
        amount == nullptr ? std::string_view() : std::string_view(amount, size);
    return Deliver(Convert(text, OptionsOf(currency, format, flags)), out, out_size, length);
  });
}

int kwotomat_spell(int negative, uint64_t whole, unsigned subunits, int currency, int format,
                   unsigned flags, char* out, size_t out_size, size_t* length) {
  using namespace kwotomat;
  if (BadBuffer(out, out_size) || (flags & ~kKnownFlags) != 0) return Invalid(out, out_size);
  return Guarded([&] {
    return Deliver(
        Spell(Amount{negative != 0, whole, subunits}, OptionsOf(currency, format, flags)), out,
        out_size, length);
  });
}

const char* kwotomat_currency_code(int currency) {
  using namespace kwotomat;
  // The codes are literals, so their views end in a NUL.
  const std::string_view code = CurrencyCode(static_cast<Currency>(currency));
  return code.empty() ? nullptr : code.data();
}

int kwotomat_currency_from_code(const char* code, size_t size) {
  using namespace kwotomat;
  if (code == nullptr) return -1;
  const std::optional<Currency> currency = CurrencyFromCode(std::string_view(code, size));
  return currency ? static_cast<int>(*currency) : -1;
}

const char* kwotomat_error_name(int error) {
  using namespace kwotomat;
  switch (error) {
    case KWOTOMAT_E_INVALID_ARGUMENT:
      return "invalid_argument";
    case KWOTOMAT_E_BUFFER_TOO_SMALL:
      return "buffer_too_small";
    case KWOTOMAT_E_OUT_OF_MEMORY:
      return "out_of_memory";
    default:
      // The names are literals, so their views end in a NUL.
      return ErrorName(static_cast<Error>(error)).data();
  }
}

const char* kwotomat_version(void) { return kwotomat::kVersion.data(); }

}  // extern "C"
