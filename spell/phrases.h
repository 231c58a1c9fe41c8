// The amount phrase put together from ready phrases: every group of every scale and every
// grosze value is spelled once by SpellGroup, on first use, so that spelling an amount is
// a few table lookups and copies into a buffer the caller keeps.
#pragma once

#include <cstdint>
#include <string>

namespace kwotomat {

// One past the largest whole part an amount can have: 15 digits.
inline constexpr std::uint64_t kWholeLimit = 1'000'000'000'000'000;

// Appends to `out` exactly what SpellParts returns for the digits of `whole` and the
// two-digit grosze text of `grosze`; a `whole` of kWholeLimit or more reads as out of
// range (the zero head), a `grosze` of 100 or more as zero. Allocates only when `out`
// lacks room, and then at least doubles it. Thread-safe.
void AppendPhrase(std::uint64_t whole, unsigned grosze, std::string& out);

}  // namespace kwotomat
