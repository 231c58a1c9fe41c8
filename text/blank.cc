#include "text/blank.h"

namespace kwotomat {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty()) {
    const std::size_t blank = BlankLengthAt(text, 0);
    if (blank == 0) break;
    text.remove_prefix(blank);
  }
  for (;;) {
    if (!text.empty() && IsTrimmable(text.back())) {
      text.remove_suffix(1);
    } else if (text.ends_with(kNoBreakSpace)) {
      text.remove_suffix(kNoBreakSpace.size());
    } else if (text.ends_with(kNarrowNoBreakSpace)) {
      text.remove_suffix(kNarrowNoBreakSpace.size());
    } else {
      return text;
    }
  }
}

}  // namespace kwotomat
