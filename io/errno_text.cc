// Polish reasons for the errno values that reading standard input, writing standard output
// and reading and saving the settings file can meet.
#include "io/errno_text.h"

#include <cerrno>

namespace kwotomat::io {

namespace {

// Null for a value with no text of ours. Values that only some systems define stand
// behind their macros, and EWOULDBLOCK behind its own test, as it is EAGAIN on most.
[[nodiscard]] const char* PolishReason(int error) {
  // The returned pointers are to string literals, so they stay valid for the whole run and nobody
  // frees them.
  switch (error) {
    case EPERM:
      return "Operacja niedozwolona";
    case ENOENT:
      return "Nie ma takiego pliku ani katalogu";
    case EINTR:
      return "Wywołanie systemowe przerwane";
    case EIO:
      return "Błąd wejścia/wyjścia";
    case ENXIO:
      return "Nie ma takiego urządzenia ani adresu";
    case EBADF:
      return "Niewłaściwy deskryptor pliku";
    case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    // Where the two macros share a value, the EAGAIN label already covers both, and a second label
    // with the same value would not compile.
    case EWOULDBLOCK:
#endif
      return "Zasób chwilowo niedostępny";
    case ENOMEM:
      return "Brak pamięci";
    case EACCES:
      return "Brak dostępu";
    case EBUSY:
      return "Urządzenie lub zasób zajęty";
    case EEXIST:
      return "Plik już istnieje";
    case EXDEV:
      return "Przeniesienie między różnymi systemami plików";
    case ENODEV:
      return "Nie ma takiego urządzenia";
    case ENOTDIR:
      return "To nie jest katalog";
    case EISDIR:
      return "To jest katalog";
    case EINVAL:
      return "Nieprawidłowy argument";
    case ENFILE:
      return "Za dużo otwartych plików w systemie";
    case EMFILE:
      return "Za dużo otwartych plików";
#ifdef ETXTBSY
    case ETXTBSY:
      return "Plik wykonywalny jest w użyciu";
#endif
    case EFBIG:
      return "Plik jest za duży";
    case ENOSPC:
      return "Brak miejsca na urządzeniu";
    case EROFS:
      return "System plików tylko do odczytu";
    case EPIPE:
      return "Przerwany potok";
    case ENAMETOOLONG:
      return "Za długa nazwa pliku";
    case ENOTEMPTY:
      return "Katalog nie jest pusty";
#ifdef ELOOP
    case ELOOP:
      return "Za dużo poziomów dowiązań symbolicznych";
#endif
#ifdef EOVERFLOW
    case EOVERFLOW:
      return "Wartość za duża dla typu danych";
#endif
#ifdef ECONNRESET
    case ECONNRESET:
      return "Połączenie zerwane przez drugą stronę";
#endif
#ifdef EDQUOT
    case EDQUOT:
      return "Przekroczony przydział miejsca na dysku";
#endif
#ifdef ESTALE
    case ESTALE:
      return "Nieaktualny uchwyt pliku";
#endif
    // Null tells ErrnoReason to fall back on the system's text; 0 lands here too, as no case lists
    // it.
    default:
      return nullptr;
  }
}

// Has no state of its own: the number travels in the std::error_code, and the text is looked up
// only when message() is called.
class ErrnoCategoryImpl final : public std::error_category {
 public:
  [[nodiscard]] const char* name() const noexcept override { return "kwotomat errno"; }

  [[nodiscard]] std::string message(int value) const override { return ErrnoReason(value); }

  // Comparing a code with a std::errc condition goes through this mapping. ErrnoCode(ENOENT)
  // becomes {ENOENT, generic_category()}, which equals std::errc::no_such_file_or_directory; the
  // inherited version would keep this category, and the comparison would be false.
  [[nodiscard]] std::error_condition default_error_condition(int value) const noexcept override {
    return {value, std::generic_category()};
  }
};

}  // namespace

// EDOM, for example, has no case in PolishReason, so its text comes from the generic category.
std::string ErrnoReason(int error) {
  if (const char* reason = PolishReason(error)) return reason;
  return std::generic_category().message(error);
}

const std::error_category& ErrnoCategory() {
  // Error categories compare by address, so every code must refer to this one object; its
  // initialization on first use is thread-safe.
  static const ErrnoCategoryImpl category;
  return category;
}

// Takes the number as an argument and does not read errno, so the caller must pass it before
// another call can overwrite errno.
std::error_code ErrnoCode(int error) { return {error, ErrnoCategory()}; }

}  // namespace kwotomat::io
