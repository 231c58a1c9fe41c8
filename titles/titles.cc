/*
 * Rebuilds the program's name texts on demand from byte-shifted constants and joins them into the
 * window caption and the task-bar title. Each text function pairs one constant with its own shift
 * and direction, and both joined texts begin with the same head. Nothing is cached, so calls may
 * come in any order.
 */
#include "titles/titles.h"

namespace kwotomat {

using namespace std::string_view_literals;

namespace {

// The "sv" literals keep their full length even if a scrambled byte were zero.
constexpr std::string_view kCaptionHead =
    "\x52\x7e\x76\x7b\x76\x74\x68\x7b\x27\x2f\x37\x35\x38\x35\x37\x30"sv;
constexpr int kCaptionHeadShift = 7;

constexpr std::string_view kCaptionTail = "\x36\x88\x45\x32\x3a\x31\x2c\x28"sv;
constexpr int kCaptionTailShift = 61;

constexpr std::string_view kTitleTail1 = "\x9b\x3d\x32\x9b"sv;
constexpr int kTitleTail1Shift = 133;

constexpr std::string_view kTitleTail2 =
    "\x4e\x5a\x52\x57\x5c\x03\x56\xa8\x65\x52\x5a\x51\x4c\x48"sv;
constexpr int kTitleTail2Shift = 29;

// Pins the byte lengths that the header promises, so an edit that drops or adds a byte stops the
// build.
static_assert(kCaptionHead.size() == 16 && kCaptionTail.size() == 8 && kTitleTail1.size() == 4 &&
              kTitleTail2.size() == 14);

}  // namespace

std::string ShiftText(std::string_view text, int shift, int direction) {
  // Unsigned char arithmetic wraps modulo 256 by definition, for any int shift.
  const auto step = static_cast<unsigned char>(shift);
  std::string result(text);
  for (char& c : result) {
    const auto byte = static_cast<unsigned char>(c);
    // Both operands are promoted to int, so 3 - 7 is -4 until the cast brings it back to 252.
    const auto shifted =
        static_cast<unsigned char>(direction == kShiftSubtract ? byte - step : byte + step);
    c = static_cast<char>(shifted);
  }
  return result;
}

// Stored shifted up, unlike the other three, so it is subtracted; a wrong direction would keep the
// length and pass the size check.
std::string CaptionHeadText() { return ShiftText(kCaptionHead, kCaptionHeadShift, kShiftSubtract); }

std::string CaptionTailText() { return ShiftText(kCaptionTail, kCaptionTailShift, kShiftAdd); }

std::string TitleTailText1() { return ShiftText(kTitleTail1, kTitleTail1Shift, kShiftAdd); }

std::string TitleTailText2() { return ShiftText(kTitleTail2, kTitleTail2Shift, kShiftAdd); }

std::string MainCaption() { return CaptionHeadText() + " - " + CaptionTailText(); }

std::string ApplicationTitle() { return CaptionHeadText() + TitleTailText1() + TitleTailText2(); }

}  // namespace kwotomat
