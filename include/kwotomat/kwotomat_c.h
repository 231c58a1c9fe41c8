/* Kwotomat's C interface: money amounts in Polish words, for programs in C and for the
 * bindings of other languages (the Python module is built on it).
 *
 *   #include <kwotomat/kwotomat_c.h>
 *
 *   char words[KWOTOMAT_WORDS_SIZE];
 *   int error = kwotomat_convert("1 234,05", 8, KWOTOMAT_EUR, KWOTOMAT_WORDS, 0,
 *                                words, sizeof words, NULL);
 *   puts(words);  // jeden tysiąc dwieście trzydzieści cztery euro i pięć centów
 *
 * Link with `pkg-config --libs kwotomat`. Texts are UTF-8, in and out; an input text is a
 * pointer and a size in bytes, so it may hold NUL bytes (which no amount does). Output
 * goes to buffers the caller supplies and is always NUL-terminated when the buffer has a
 * byte at all. No function keeps state, allocates anything the caller must free, or lets
 * an exception out; all may be called from any thread.
 *
 * Error codes are stable numbers: 0 to 99 are the library's refusals (the same numbers as
 * kwotomat::Error of the C++ interface), 100 and above the C interface's own. */
#ifndef KWOTOMAT_KWOTOMAT_C_H_
#define KWOTOMAT_KWOTOMAT_C_H_

#include <stddef.h> /* NOLINT(modernize-deprecated-headers): C */
#include <stdint.h> /* NOLINT(modernize-deprecated-headers): C */

#include "kwotomat/export.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  KWOTOMAT_OK = 0,
  KWOTOMAT_E_NO_DIGIT = 1,                 /* nothing but blanks, a sign or a separator */
  KWOTOMAT_E_FORBIDDEN_CHARACTER = 2,      /* "1e3", "12 zł", invalid UTF-8, NUL inside */
  KWOTOMAT_E_MISPLACED_MINUS = 3,          /* "5-" */
  KWOTOMAT_E_BAD_GROUPING = 4,             /* "1 23" */
  KWOTOMAT_E_SECOND_SEPARATOR = 5,         /* "1,234.5" */
  KWOTOMAT_E_NO_FRACTION_DIGIT = 6,        /* "12," */
  KWOTOMAT_E_TOO_MANY_FRACTION_DIGITS = 7, /* "12,345" */
  KWOTOMAT_E_TOO_LARGE = 8,                /* more than 15 whole digits */
  KWOTOMAT_E_SUBUNITS_OUT_OF_RANGE = 9,    /* subunits above 99 */
  KWOTOMAT_E_INVALID_CURRENCY = 10,        /* a currency number that is none of ours */
  KWOTOMAT_E_INVALID_FORMAT = 11,          /* a format number that is none of ours */
  KWOTOMAT_E_NOT_WORDS = 12,               /* reserved for reading words back */
  KWOTOMAT_E_INVALID_ARGUMENT = 100,       /* a NULL text of non-zero size, unknown flags */
  KWOTOMAT_E_BUFFER_TOO_SMALL = 101,       /* see *length for the size needed */
  KWOTOMAT_E_OUT_OF_MEMORY = 102
};

/* Currencies, by stable number. */
enum {
  KWOTOMAT_PLN = 0,
  KWOTOMAT_EUR = 1,
  KWOTOMAT_USD = 2,
  KWOTOMAT_GBP = 3,
  KWOTOMAT_CHF = 4,
  KWOTOMAT_CZK = 5,
  KWOTOMAT_CURRENCY_COUNT = 6
};

/* Formats: "dwa złote i pięć groszy", "dwa złote 05/100", "dwa zł 05/100". */
enum { KWOTOMAT_WORDS = 0, KWOTOMAT_FRACTION = 1, KWOTOMAT_ABBR = 2, KWOTOMAT_FORMAT_COUNT = 3 };

/* Flags: the first letter of the phrase in upper case (after "- "). */
enum { KWOTOMAT_CAPITAL = 1 };

/* Room for any phrase or reason of this version, its NUL included; a bigger buffer is
 * never needed, but a caller need not rely on it: see *length. */
enum { KWOTOMAT_WORDS_SIZE = 512 };

/* Converts the amount text `amount` (`size` bytes) read by the strict rule: blanks at
 * either end, an optional "-", digits optionally grouped in threes by single spaces, then
 * optionally "," or "." and one or two digits; at most 15 whole digits. A negative amount
 * reads "- " and the words; zero has no sign.
 *
 * Returns KWOTOMAT_OK and writes the words into `out` (`out_size` bytes, NUL included), or
 * returns a refusal's code and writes its reason in Polish there. `*length` (when `length`
 * is not NULL) receives the text's length in bytes without its NUL, whether or not it
 * fitted; when it did not, the return is KWOTOMAT_E_BUFFER_TOO_SMALL and `out` holds "".
 * `out` may be NULL only when `out_size` is 0, to ask for the length. */
KWOTOMAT_EXPORT int kwotomat_convert(const char* amount, size_t size, int currency, int format,
                                     unsigned flags, char* out, size_t out_size, size_t* length);

/* Spells `whole` units and `subunits` hundredths directly, "- " first when `negative` is
 * not 0 and the amount is not zero. Refused when `whole` is above 999 999 999 999 999 or
 * `subunits` above 99. Output and return as kwotomat_convert's. */
KWOTOMAT_EXPORT int kwotomat_spell(int negative, uint64_t whole, unsigned subunits, int currency,
                                   int format, unsigned flags, char* out, size_t out_size,
                                   size_t* length);

/* The upper-case code of a currency ("PLN"), or NULL for a number that is none. */
KWOTOMAT_EXPORT const char* kwotomat_currency_code(int currency);

/* The currency of a three-letter code in any letter case ("eur"), or -1. */
KWOTOMAT_EXPORT int kwotomat_currency_from_code(const char* code, size_t size);

/* A short stable ASCII name of an error code ("too_large"), "unknown" for any other
 * number. Never NULL. */
KWOTOMAT_EXPORT const char* kwotomat_error_name(int error);

/* The version of the library the program runs with: "0.1.0". */
KWOTOMAT_EXPORT const char* kwotomat_version(void);

#ifdef __cplusplus
}
#endif

#endif /* KWOTOMAT_KWOTOMAT_C_H_ */
