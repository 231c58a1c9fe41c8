// A program that uses the installed library as an invoicing program would: converts an
// amount, spells a pair directly and a signed amount, reports a refusal by its code. Exits 0
// when every answer is right.
#include <kwotomat/kwotomat.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void Expect(const std::string& got, const std::string& expected) {
  if (got == expected) return;
  std::fprintf(stderr, "got \"%s\", expected \"%s\"\n", got.c_str(), expected.c_str());
  ++failures;
}

}  // namespace

int main() {
  Expect(kwotomat::Convert("12,50").words, "dwanaście złotych i pięćdziesiąt groszy");
  Expect(
      kwotomat::Convert(" -1 002.5", {kwotomat::Currency::kCzk, kwotomat::Format::kFraction, true})
          .words,
      "- Jeden tysiąc dwie korony 50/100");
  Expect(kwotomat::Spell(1, 1, {*kwotomat::CurrencyFromCode("eur")}).words,
         "jedno euro i jeden cent");
  const kwotomat::Conversion refused = kwotomat::Convert("1e3");
  Expect(refused.ok ? "ok" : refused.reason, "niedozwolony znak „e”");
  Expect(std::string(kwotomat::ErrorName(refused.error)), "forbidden_character");
  Expect(kwotomat::Spell(kwotomat::Amount{true, 5, 0}, {kwotomat::Currency::kUsd}).words,
         "- pięć dolarów i zero centów");
  Expect(std::string(kwotomat::LibraryVersion()), std::string(kwotomat::kVersion));
  return failures == 0 ? 0 : 1;
}
