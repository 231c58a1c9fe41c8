/*
 * Measures all captions at one font size after another, going down a pixel each time, until they
 * fit or the smallest size is reached.
 */
#include "window/caption_fit.h"

namespace kwotomat {

CaptionFit FitCaptions(int font_pixels, int smallest_pixels, std::span<const int> lefts, int right,
                       const std::function<int(int pixels, std::size_t box)>& width_at) {
  CaptionFit fit{.font_pixels = font_pixels, .widths = std::vector<int>(lefts.size())};
  for (;; --fit.font_pixels) {
    bool fits = true;
    for (std::size_t box = 0; box < lefts.size(); ++box) {
      fit.widths[box] = width_at(fit.font_pixels, box);
      fits = fits && lefts[box] + fit.widths[box] <= right;
    }
    // Tested after measuring, so the widths returned belong to the size returned even where
    // nothing fits.
    if (fits || fit.font_pixels <= smallest_pixels) return fit;
  }
}

}  // namespace kwotomat
