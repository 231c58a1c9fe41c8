/*
 * Decides what is read from a clipboard content and how its bytes become text. ContentRead's
 * constructor sorts the offered formats into hints and texts; Next names the one to fetch, and
 * Give or Refuse moves the read on. Hints come before text, so a secret one ends the read with no
 * text fetched.
 */
#include "window/clipboard_content.h"

#include <algorithm>
#include <utility>

#include "text/text.h"

namespace kwotomat {

bool IsSecretFormat(std::string_view format) {
  // Windows programs register the formats under their bare names; Qt names them inside a
  // MIME type of its own.
  return format.find(kWindowsExcludeFormat) != std::string_view::npos ||
         format.find(kWindowsViewerIgnoreFormat) != std::string_view::npos;
}

bool IsSecretHint(std::string_view value) { return TrimView(value) == "secret"; }

bool IsSecretHint(std::string_view format, std::string_view value) {
  if (format == kWindowsHistoryHintFormat) {
    // A DWORD: 0 keeps the copy out of the history, and out of our sight.
    return value.size() >= 4 && value.substr(0, 4) == std::string_view("\0\0\0\0", 4);
  }
  return IsSecretHint(value);
}

std::vector<std::string_view> OfferedFormats(std::string_view words) {
  // A euro sign is not in ISO 8859-1, so words with one are offered in four formats, not five.
  const bool latin1 = Utf8ToLatin1(words).has_value();
  std::vector<std::string_view> formats;
  for (const std::string_view format : kTextFormats) {
    if (format != kLatin1Format || latin1) formats.push_back(format);
  }
  return formats;
}

std::optional<std::string> OfferedBytes(std::string_view words, std::string_view format) {
  if (format == kLatin1Format) return Utf8ToLatin1(words);
  if (std::find(kTextFormats.begin(), kTextFormats.end(), format) == kTextFormats.end()) {
    return std::nullopt;
  }
  return std::string(words);
}

std::string_view FirstLine(std::string_view text) {
  // Without a line break the search gives npos, and substr then keeps the whole text.
  return text.substr(0, text.find_first_of("\r\n"));
}

ContentRead::ContentRead(std::vector<std::string> formats) : formats_(std::move(formats)) {
  const auto offered = [this](std::string_view format) {
    return std::find(formats_.begin(), formats_.end(), format) != formats_.end();
  };
  if (std::any_of(formats_.begin(), formats_.end(),
                  [](const std::string& format) { return IsSecretFormat(format); })) {
    // The step is still kDone here, so Next gives nothing to fetch and Text stays empty.
    return;
  }
  // Walks kTextFormats, not the owner's list, so our order of preference holds whatever order the
  // owner used.
  for (const std::string_view format : kTextFormats) {
    if (offered(format)) text_formats_.push_back(format);
  }
  if (text_formats_.empty()) return;
  for (const std::string_view hint : {kPasswordHintFormat, kWindowsHistoryHintFormat}) {
    if (offered(hint)) hints_.push_back(hint);
  }
  step_ = hints_.empty() ? Step::kText : Step::kHint;
}

std::string_view ContentRead::Next() const {
  switch (step_) {
    case Step::kHint:
      return hints_[next_hint_];
    case Step::kText:
      return text_formats_[next_text_];
    case Step::kDone:
      break;
  }
  return {};
}

// A first line shorter than the bytes means a break has come: "12\n" gives 2 < 3, while "12" alone
// does not end the fetch.
bool ContentRead::Enough(std::string_view bytes) const {
  if (bytes.size() >= kReadLimitBytes) return true;
  // A hint is judged whole: a line break in it ends nothing.
  return WantsText() && FirstLine(bytes).size() < bytes.size();
}

void ContentRead::Give(std::string bytes, std::string_view type) {
  switch (step_) {
    case Step::kHint:
      if (IsSecretHint(hints_[next_hint_], bytes)) {
        step_ = Step::kDone;
      } else if (++next_hint_ == hints_.size()) {
        step_ = Step::kText;
      }
      return;
    case Step::kText:
      // Must come before the step changes, as Next is empty once done.
      latin1_ = (type.empty() ? Next() : type) == kLatin1Format;
      bytes_ = std::move(bytes);
      have_text_ = true;
      step_ = Step::kDone;
      return;
    case Step::kDone:
      return;
  }
}

void ContentRead::Refuse() {
  switch (step_) {
    case Step::kHint:
      // An owner that lists a hint and will not give it has not marked anything.
      if (++next_hint_ == hints_.size()) step_ = Step::kText;
      return;
    case Step::kText:
      // When the last text format is refused, the read ends with have_text_ false.
      if (++next_text_ == text_formats_.size()) step_ = Step::kDone;
      return;
    case Step::kDone:
      return;
  }
}

std::string ContentRead::Text() const {
  if (!have_text_) return {};
  const std::string_view bytes = bytes_;
  // One byte is one character here, so a plain cut cannot split one; UTF-8 needs CutUtf8.
  if (latin1_) return Latin1ToUtf8(bytes.substr(0, kReadLimitBytes));
  return std::string(CutUtf8(bytes, kReadLimitBytes));
}

}  // namespace kwotomat
