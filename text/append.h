// The append that puts a finished phrase into the caller's buffer.
#pragma once

#include <string>
#include <string_view>

namespace kwotomat {

// Appends the text to `out`, at least doubling its capacity when it lacks room. Kept out
// of line on purpose: where the compiler knows a bound for the length, it copies inline
// with an instruction slow to start for the short texts of a phrase.
void AppendGrowing(std::string_view text, std::string& out);

}  // namespace kwotomat
