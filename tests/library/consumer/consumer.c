/* A C program that uses the installed library as an invoicing program written in C would:
 * converts an amount, spells one with a sign, asks for the room a phrase needs, reports a
 * refusal by its code. Exits 0 when every answer is right. */
#include <kwotomat/kwotomat_c.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

static void Expect(int code, int expected_code, const char* got, const char* expected) {
  if (code == expected_code && strcmp(got, expected) == 0) return;
  fprintf(stderr, "got %d \"%s\", expected %d \"%s\"\n", code, got, expected_code, expected);
  ++failures;
}

int main(void) {
  char words[KWOTOMAT_WORDS_SIZE];
  size_t length = 0;
  int code =
      kwotomat_convert("12,50", 5, KWOTOMAT_PLN, KWOTOMAT_WORDS, 0, words, sizeof words, &length);
  Expect(code, KWOTOMAT_OK, words, "dwanaście złotych i pięćdziesiąt groszy");
  if (length != strlen(words)) ++failures;

  code = kwotomat_spell(1, 1002, 50, KWOTOMAT_CZK, KWOTOMAT_FRACTION, KWOTOMAT_CAPITAL, words,
                        sizeof words, NULL);
  Expect(code, KWOTOMAT_OK, words, "- Jeden tysiąc dwie korony 50/100");

  /* The room a phrase needs, then the phrase in exactly that room. */
  code = kwotomat_convert("1", 1, KWOTOMAT_EUR, KWOTOMAT_WORDS, 0, NULL, 0, &length);
  if (code != KWOTOMAT_E_BUFFER_TOO_SMALL || length + 1 > sizeof words) ++failures;
  code = kwotomat_convert("1", 1, KWOTOMAT_EUR, KWOTOMAT_WORDS, 0, words, length + 1, NULL);
  Expect(code, KWOTOMAT_OK, words, "jedno euro i zero centów");

  code = kwotomat_convert("1e3", 3, KWOTOMAT_PLN, KWOTOMAT_WORDS, 0, words, sizeof words, NULL);
  Expect(code, KWOTOMAT_E_FORBIDDEN_CHARACTER, words, "niedozwolony znak „e”");
  Expect(0, 0, kwotomat_error_name(code), "forbidden_character");
  code = kwotomat_convert("5", 1, 42, KWOTOMAT_WORDS, 0, words, sizeof words, NULL);
  if (code != KWOTOMAT_E_INVALID_CURRENCY) ++failures;
  Expect(0, 0, kwotomat_currency_code(KWOTOMAT_GBP), "GBP");
  if (kwotomat_version()[0] == '\0') ++failures;
  return failures == 0 ? 0 : 1;
}
