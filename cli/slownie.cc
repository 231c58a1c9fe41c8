#include "cli/slownie.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/arguments.h"
#include "cli/lines.h"
#include "cli/tsv.h"
#include "entry/entry.h"
#include "io/errno_text.h"
#include "io/fd.h"
#include "kwotomat/kwotomat.h"
#include "text/text.h"

namespace kwotomat::cli {

namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;
// Output is written once per input chunk; this only bounds the buffer when one chunk's
// answers run long (a chunk of empty lines turns into a prompt per byte in --tsv).
constexpr std::size_t kOutputFlushBytes = 1024 * 1024;
// The reason comes in Polish, like the message around it, whatever the locale.
[[noreturn]] void ThrowError(int error, const char* what) {
  throw std::system_error(io::ErrnoCode(error), what);
}

// A message on standard error. The parts quoting input are escaped already, as fields are;
// the reasons that come from the library quote words by its own rule, so the whole message
// goes through Printable, which changes nothing that is already printable. When standard
// error itself fails there is nowhere left to report that, so the result is dropped.
void Complain(int fd, std::string_view message) {
  std::string line = "slownie: ";
  AppendPrintable(message, line);
  line += '\n';
  static_cast<void>(io::WriteAll(fd, line));
}

// Buffered standard output whose every failure is an exception naming the step.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}

  void Append(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kOutputFlushBytes) Flush();
  }

  void AppendEscaped(std::string_view text) {
    AppendEscapedField(text, buffer_);
    if (buffer_.size() >= kOutputFlushBytes) Flush();
  }

  void Flush() {
    if (const int error = io::WriteAll(fd_, buffer_); error != 0) {
      ThrowError(error, "błąd zapisu na standardowe wyjście");
    }
    buffer_.clear();
  }

  void Close() {
    Flush();
    if (io::CloseFd(fd_) != 0) ThrowError(errno, "błąd zamknięcia standardowego wyjścia");
  }

 private:
  int fd_;
  std::string buffer_;
};

// Names an entry in a message, "wiersz 3" or "argument 2"; put into words only when a
// message needs it, since nearly every entry goes without one.
struct Source {
  std::string_view kind;
  std::uint64_t number = 0;
};

// Answers entries one by one and remembers whether all of them were amounts. One result
// serves every entry, so that a stream of amounts is answered without allocating.
class Converter {
 public:
  Converter(Output& out, int err_fd, const Options& options, char separator)
      : out_(out),
        err_fd_(err_fd),
        action_(options.action),
        tsv_(options.tsv),
        lenient_(options.lenient),
        separator_(separator),
        // The lenient reading follows the window, which always takes a currency mark.
        mark_rule_(!options.lenient && !options.detect_currency ? MarkRule::kIgnore
                   : options.currency_chosen                    ? MarkRule::kMustAgree
                                                                : MarkRule::kChooses),
        spell_(options.spell) {}

  void Entry(std::string_view raw, const Source& source) {
    if (action_ == Action::kParse) return ParseEntry(raw, source);
    if (action_ == Action::kCheck) return CheckEntry(raw, source);
    StrictAmount strict;
    if (lenient_) {
      const CurrencyMark mark = ProcessEntryInto(raw, separator_, spell_, result_, mark_rule_);
      strict.refusal = mark.refusal;
      strict.character = mark.text;
    } else {
      strict = ProcessStrictEntryInto(raw, spell_, result_, mark_rule_);
    }
    if (result_.valid) {
      if (tsv_) {
        Record(raw, result_.normalized, true, result_.line);
      } else {
        out_.Append(result_.line);
        out_.Append("\n");
      }
      return;
    }
    // The lenient reading has no reason to give beyond its prompt, but for a currency mark
    // it could not take; a script reading --tsv gets the reason, where there is one, in
    // place of the prompt meant for the window.
    const std::string reason =
        strict.refusal != Refusal::kNone ? RefusalReason(strict) : std::string();
    if (tsv_) {
      Record(raw, result_.normalized, false, reason.empty() ? result_.line : reason);
    } else {
      out_.Append("\n");
    }
    std::string what = "„" + EscapeField(raw) + "” nie jest kwotą";
    if (!reason.empty()) what += ": " + reason;
    Invalid(source, what);
  }

  void TooLong(const Source& source) {
    const std::string reason =
        "wiersz jest za długi (ponad " + std::to_string(kMaxLineBytes) + " bajtów)";
    if (tsv_) {
      // As for any entry: the window's prompt only where the window's reading is asked for.
      const bool prompt = lenient_ && action_ == Action::kConvert;
      Record("", "", false, prompt ? kEntryPrompt : std::string_view(reason));
    } else {
      out_.Append("\n");
    }
    Invalid(source, reason);
  }

  [[nodiscard]] bool all_valid() const { return all_valid_; }

 private:
  // Words back to digits; under --tsv the entry, the amount, 1 or 0 and the currency code,
  // or for words that are not an amount, why not, as the conversion gives it.
  void ParseEntry(std::string_view raw, const Source& source) {
    const Parsed parsed = Parse(raw, ParseOptions{lenient_});
    Warn(source, parsed.warnings);
    const std::string amount = parsed.ok ? AmountText(parsed.amount, separator_) : "";
    if (tsv_) {
      Record(raw, amount, parsed.ok,
             parsed.ok ? CurrencyCode(parsed.currency) : std::string_view(parsed.reason));
    } else {
      out_.Append(amount);
      out_.Append("\n");
    }
    if (!parsed.ok) {
      Invalid(source, "„" + EscapeField(raw) + "” nie jest kwotą słownie: " + parsed.reason);
    }
  }

  // "amount<TAB>words": "zgodne", or "niezgodne" and the two amounts, tab-separated.
  void CheckEntry(std::string_view raw, const Source& source) {
    const std::size_t tab = raw.find('\t');
    if (tab == std::string_view::npos) {
      out_.Append("\n");
      Invalid(source, "„" + EscapeField(raw) + "”: brak tabulatora między kwotą a słowami");
      return;
    }
    const CheckResult result =
        Check(raw.substr(0, tab), raw.substr(tab + 1), ParseOptions{lenient_});
    if (!result.ok) {
      out_.Append("\n");
      Invalid(source, result.reason);
      return;
    }
    if (result.equal) {
      out_.Append("zgodne\n");
      return;
    }
    all_valid_ = false;
    out_.Append("niezgodne\t");
    out_.Append(AmountText(result.digits, separator_));
    out_.Append("\t");
    out_.Append(AmountText(result.words, separator_));
    out_.Append("\n");
  }

  void Warn(const Source& source, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
      Complain(err_fd_, std::string(source.kind) + ' ' + std::to_string(source.number) +
                            ": ostrzeżenie: " + warning);
    }
  }

  // Every field is escaped on its way into the output buffer; the words and the prompt
  // hold no control bytes, but escaping keeps every field alike.
  void Record(std::string_view entry, std::string_view normalized, bool valid,
              std::string_view line) {
    out_.AppendEscaped(entry);
    out_.Append("\t");
    out_.AppendEscaped(normalized);
    out_.Append(valid ? "\t1\t" : "\t0\t");
    out_.AppendEscaped(line);
    out_.Append("\n");
  }

  void Invalid(const Source& source, std::string_view what) {
    all_valid_ = false;
    std::string message(source.kind);
    message += ' ';
    message += std::to_string(source.number);
    message += ": ";
    message += what;
    Complain(err_fd_, message);
  }

  Output& out_;
  int err_fd_;
  Action action_;
  bool tsv_;
  bool lenient_;
  char separator_;
  MarkRule mark_rule_;
  SpellOptions spell_;
  bool all_valid_ = true;
  ConversionResult result_;
};

void ConvertArguments(std::span<const std::string_view> amounts, Converter& converter) {
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    converter.Entry(amounts[i], Source{"argument", i + 1});
  }
}

void ConvertStream(int in_fd, Output& out, Converter& converter) {
  LineSplitter splitter(kMaxLineBytes);
  std::uint64_t number = 0;
  const LineSplitter::Callback on_line = [&](const Line& line) {
    const Source source{"wiersz", ++number};
    if (line.too_long) {
      converter.TooLong(source);
    } else {
      converter.Entry(line.text, source);
    }
  };
  std::vector<char> buffer(kReadChunkBytes);
  for (;;) {
    // Whoever waits for the answers (a person at a terminal, a coprocess) gets them
    // before slownie waits for more input; a batch still costs one write per chunk.
    out.Flush();
    const long long got = io::ReadSome(in_fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowError(errno, "błąd odczytu standardowego wejścia");
    if (got == 0) break;
    splitter.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), on_line);
  }
  splitter.Finish(on_line);
}

}  // namespace

int RunSlownie(std::span<const std::string_view> args, char locale_separator, Streams streams) {
  const std::variant<Options, UsageError> parsed = ParseArguments(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    Complain(streams.err, error->message);
    Complain(streams.err, "więcej w „slownie --help”");
    return kExitTrouble;
  }
  const Options& options = std::get<Options>(parsed);
  try {
    Output out(streams.out);
    int status = kExitOk;
    switch (options.action) {
      case Action::kHelp:
        out.Append(HelpText());
        break;
      case Action::kVersion:
        out.Append(VersionText());
        break;
      case Action::kConvert:
      case Action::kParse:
      case Action::kCheck: {
        // Amounts that slownie writes do not depend on the locale: a script reads them.
        const char separator =
            options.separator.value_or(options.action == Action::kConvert ? locale_separator : ',');
        Converter converter(out, streams.err, options, separator);
        if (options.amounts.empty()) {
          ConvertStream(streams.in, out, converter);
        } else {
          ConvertArguments(options.amounts, converter);
        }
        if (!converter.all_valid()) status = kExitInvalidEntry;
        break;
      }
    }
    out.Close();
    return status;
  } catch (const std::system_error& e) {
    Complain(streams.err, e.what());
    return kExitTrouble;
  }
}

}  // namespace kwotomat::cli
