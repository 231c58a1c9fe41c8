#include "text/append.h"

#include <algorithm>

namespace kwotomat {

void AppendGrowing(std::string_view text, std::string& out) {
  if (out.capacity() - out.size() < text.size()) {
    out.reserve(std::max(out.size() + text.size(), 2 * out.capacity()));
  }
  out.append(text);
}

}  // namespace kwotomat
