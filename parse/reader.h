// The grammar of a phrase in words: groups of number words, scale words falling from left
// to right, the currency word in the form its count takes, then the subunits, each word in
// the form and gender the grammar asks for. kwotomat::Parse is this reader.
#pragma once

#include <string_view>

#include "kwotomat/kwotomat.h"

namespace kwotomat::parse {

// The amount the words say, or why they say none (see kwotomat::Parse). Never throws.
[[nodiscard]] Parsed ReadWords(std::string_view words, const ParseOptions& options);

}  // namespace kwotomat::parse
