/*
 * Puts an amount, given as text or as two numbers, into words: each entry point checks it first,
 * then either sets ok and has AppendPhrase add the phrase, or gives a reason.
 */
#include "entry/entry.h"
#include "kwotomat/kwotomat.h"
#include "spell/grammar.h"
#include "spell/phrases.h"
#include "spell/words.h"

namespace kwotomat {

Conversion Convert(std::string_view amount, const SpellOptions& options) {
  const StrictAmount read = ReadStrictAmount(amount);
  Conversion result;
  if (read.refusal != Refusal::kNone) {
    result.reason = RefusalReason(read);
    return result;
  }
  result.ok = true;
  // Set before AppendPhrase, so that the phrase follows the mark.
  if (read.negative) result.words = kMinusMark;
  AppendPhrase(read.whole, read.subunits, options, result.words);
  return result;
}

Conversion Spell(std::uint64_t whole, unsigned subunits, const SpellOptions& options) {
  Conversion result;
  // Tested first, so an amount out of range in both parts is refused for its whole part.
  if (whole >= kWholeLimit) {
    StrictAmount too_large;
    too_large.refusal = Refusal::kTooLarge;
    result.reason = RefusalReason(too_large);
  } else if (subunits >= PowerOfTen(kFractionChars)) {
    result.reason = "setne części ponad 99";
  } else {
    result.ok = true;
    AppendPhrase(whole, subunits, options, result.words);
  }
  return result;
}

std::string_view LibraryVersion() { return kVersion; }

}  // namespace kwotomat
