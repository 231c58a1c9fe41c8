// The font of the option boxes' captions and the width of each box, for every window
// toolkit: the captions were laid out for a narrower font than most desktops have.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace kwotomat {

struct CaptionFit {
  int font_pixels = 0;
  std::vector<int> widths;

  friend bool operator==(const CaptionFit&, const CaptionFit&) = default;
};

// All the boxes keep one font: `font_pixels` (the window's), one pixel smaller at a time
// while a caption would reach past `right`, but never below `smallest_pixels`; each box is
// then as wide as its caption. None is cut where any font allows it, and none is drawn
// narrower than the others. `lefts` holds each box's left edge; `width_at(pixels, box)` is
// the width box number `box` needs for its caption (check mark included) in a font of
// `pixels`; all in the toolkit's pixels.
[[nodiscard]] CaptionFit FitCaptions(
    int font_pixels, int smallest_pixels, std::span<const int> lefts, int right,
    const std::function<int(int pixels, std::size_t box)>& width_at);

}  // namespace kwotomat
