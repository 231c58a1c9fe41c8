// The words of a phrase one at a time, each found in the word table as it is reached: the
// tokenizer between the byte scanner and the reader.
#pragma once

#include <cstddef>
#include <string_view>

#include "parse/scanner.h"
#include "parse/word_table.h"
#include "spell/grammar.h"
#include "text/blank.h"

namespace kwotomat::parse {

struct Token {
  // Where the word starts and ends, both the text's size for the end of the text.
  std::size_t offset = 0;
  std::size_t end = 0;
  // What the word is; null for a word of no amount.
  const WordEntry* entry = nullptr;
};

// The words of the text one at a time. A comma and a minus are words of their own,
// written together with the word beside them or apart.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text), table_(Table()) { Advance(); }

  [[nodiscard]] const Token& current() const { return current_; }
  [[nodiscard]] bool at_end() const { return current_.offset == text_.size(); }
  // The current word's bytes; empty at the end of the text.
  [[nodiscard]] std::string_view text() const {
    return text_.view().substr(current_.offset, current_.end - current_.offset);
  }

  void Advance() {
    std::size_t pos = current_.end;
    // Words are nearly always one space apart, and begin with a plain character; the
    // window from the space holds the word after it.
    const unsigned char* bytes = text_.Window(pos);
    if (bytes[0] == ' ' && static_cast<unsigned char>(bytes[1] - 33) < 0x80 - 33) {
      ++pos;
      ++bytes;
    } else if (SkipBlanks(pos)) {
      bytes = text_.Window(pos);
    } else {
      current_ = {pos, pos, nullptr};
      return;
    }
    // Nearly every word is one the speller writes, found by its bytes as they are.
    RawKey raw{};
    // 0 as well for a comma, a word of no bytes before its end.
    const std::size_t size = ScanWritten(bytes, raw);
    if (const WordEntry* entry = table_.FindWritten(raw, size); entry != nullptr) {
      current_ = {pos, pos + size, entry};
      return;
    }
    // No word of the tables begins with a digit; such a word of plain ASCII ("45/100") ends
    // at the first blank or comma, where ScanWritten stopped.
    if (size != 0 && IsDigit(static_cast<char>(text_[pos])) &&
        ((raw[0] | raw[1] | raw[2]) & kEachHighBit) == 0) {
      current_ = {pos, pos + size, nullptr};
      return;
    }
    const Scanned word = ScanWord(text_, pos);
    current_ = {pos, word.end, table_.Find(word.key)};
  }

  // Moves `pos` past the blanks there; false when they end the text.
  [[nodiscard]] bool SkipBlanks(std::size_t& pos) const {
    for (;;) {
      if (pos == text_.size()) return false;
      const unsigned char byte = text_[pos];
      if (IsTrimmable(static_cast<char>(byte))) {
        ++pos;
        continue;
      }
      if (byte < 0x80) return true;
      const std::size_t blank = WideBlankLength(text_.Load(pos));
      if (blank == 0) return true;
      pos += blank;
    }
  }

  // The number of the word that starts at `offset`, from 1; 0 for the end of the text.
  // Counted again from the start, since only a refusal or a warning needs it.
  [[nodiscard]] static std::size_t NumberAt(std::string_view text, std::size_t offset) {
    std::size_t number = 1;
    for (Tokenizer words(text); !words.at_end(); words.Advance(), ++number) {
      if (words.current().offset == offset) return number;
    }
    return 0;
  }

 private:
  PhraseBytes text_;
  const WordTable& table_;
  Token current_;
};

}  // namespace kwotomat::parse
