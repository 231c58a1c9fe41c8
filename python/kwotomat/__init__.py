"""Money amounts in Polish words, from Python: a binding of libkwotomat's C interface.

    >>> import kwotomat
    >>> kwotomat.convert("12,50")
    'dwanaście złotych i pięćdziesiąt groszy'
    >>> kwotomat.convert("1 234,05", currency="EUR")
    'jeden tysiąc dwieście trzydzieści cztery euro i pięć centów'
    >>> kwotomat.spell(-2, 5, format=kwotomat.Format.FRACTION, capital=True)
    '- Dwa złote 05/100'
    >>> try:
    ...     kwotomat.convert("12,345")
    ... except kwotomat.KwotomatError as error:
    ...     print(error.name)
    too_many_fraction_digits

An amount the library refuses raises KwotomatError, whose `code` is one of the stable
numbers of ErrorCode, `name` its short ASCII name and `reason` the library's explanation in
Polish. Every function may be called from any thread at once.

The module loads the shared library libkwotomat.so.1 (Debian's package libkwotomat1); the
environment variable KWOTOMAT_LIBRARY, when set, names another file to load instead.
"""

from __future__ import annotations

import ctypes
import enum
import os
from typing import Callable, Union

__all__ = [
    "Currency",
    "ErrorCode",
    "Format",
    "KwotomatError",
    "convert",
    "currencies",
    "spell",
    "version",
    "__version__",
]

# The soname rather than libkwotomat.so: only the -dev package has the unversioned name,
# and the soname is what says which interface this module was written for.
_LIBRARY_NAME = "libkwotomat.so.1"
_LIBRARY_VARIABLE = "KWOTOMAT_LIBRARY"

# KWOTOMAT_WORDS_SIZE: room for any phrase or reason of the library's current version.
# A later version may need more, which the calls below handle by asking again.
_BUFFER_SIZE = 512
_CAPITAL = 1

_INT_BITS = 8 * ctypes.sizeof(ctypes.c_int)
_INT_MIN = -(1 << (_INT_BITS - 1))
_INT_MAX = (1 << (_INT_BITS - 1)) - 1
_UNSIGNED_MAX = (1 << (8 * ctypes.sizeof(ctypes.c_uint))) - 1
_UINT64_MAX = (1 << 64) - 1


class ErrorCode(enum.IntEnum):
    """The stable numbers of the library's answers, those of kwotomat_c.h.

    0 to 99 are refusals of the amount or of its options; 100 and above belong to the C
    interface, which this module uses so that they never reach its callers but as a
    library fault. The names are the library's own, upper-cased: kwotomat_error_name()
    calls 0 "none"; OK is the same number under the name kwotomat_c.h gives it.
    """

    NONE = 0
    OK = 0
    NO_DIGIT = 1
    FORBIDDEN_CHARACTER = 2
    MISPLACED_MINUS = 3
    BAD_GROUPING = 4
    SECOND_SEPARATOR = 5
    NO_FRACTION_DIGIT = 6
    TOO_MANY_FRACTION_DIGITS = 7
    TOO_LARGE = 8
    SUBUNITS_OUT_OF_RANGE = 9
    INVALID_CURRENCY = 10
    INVALID_FORMAT = 11
    NOT_WORDS = 12
    INVALID_ARGUMENT = 100
    BUFFER_TOO_SMALL = 101
    OUT_OF_MEMORY = 102


class Currency(enum.IntEnum):
    """The currencies, by the library's stable numbers."""

    PLN = 0
    EUR = 1
    USD = 2
    GBP = 3
    CHF = 4
    CZK = 5


class Format(enum.IntEnum):
    """How the subunits are written.

    WORDS: "dwa złote i pięć groszy"; FRACTION: "dwa złote 05/100"; ABBR: "dwa zł 05/100".
    """

    WORDS = 0
    FRACTION = 1
    ABBR = 2


# What the currency and format arguments take: a member, its name in any letter case, or
# a plain number, which goes to the library as it is, so that the library's own check
# answers for numbers it does not know.
CurrencyArgument = Union[Currency, str, int]
FormatArgument = Union[Format, str, int]


def _load() -> ctypes.CDLL:
    path = os.environ.get(_LIBRARY_VARIABLE)
    name = path if path else _LIBRARY_NAME
    origin = f" (from {_LIBRARY_VARIABLE})" if path else ""
    try:
        library = ctypes.CDLL(name)
    except OSError as error:
        raise ImportError(
            f"kwotomat: cannot load the library {name}{origin}: {error}; install the "
            f"package libkwotomat1, or set {_LIBRARY_VARIABLE} to the library's path"
        ) from error
    size_p = ctypes.POINTER(ctypes.c_size_t)
    signatures: dict[str, tuple[object, list[object]]] = {
        "kwotomat_convert": (
            ctypes.c_int,
            [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
             ctypes.c_char_p, ctypes.c_size_t, size_p],
        ),
        "kwotomat_spell": (
            ctypes.c_int,
            [ctypes.c_int, ctypes.c_uint64, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
             ctypes.c_uint, ctypes.c_char_p, ctypes.c_size_t, size_p],
        ),
        "kwotomat_currency_code": (ctypes.c_char_p, [ctypes.c_int]),
        "kwotomat_currency_from_code": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_size_t]),
        "kwotomat_error_name": (ctypes.c_char_p, [ctypes.c_int]),
        "kwotomat_version": (ctypes.c_char_p, []),
    }
    for function, (restype, argtypes) in signatures.items():
        try:
            entry = getattr(library, function)
        except AttributeError as error:
            # A library from before the C interface, found under the name given.
            raise ImportError(
                f"kwotomat: the library {name}{origin} has no function {function}"
            ) from error
        entry.restype = restype
        entry.argtypes = argtypes
    return library


_library = _load()


class KwotomatError(ValueError):
    """An amount or an option the library refuses.

    Attributes:
        code: the stable number (an ErrorCode value; an int for a code newer than this
            module).
        name: its short ASCII name, "too_large", to branch on or log.
        reason: the library's explanation in Polish, which str() of the error shows.
    """

    code: int
    name: str
    reason: str

    def __init__(self, code: int, reason: str) -> None:
        """Makes the error of `code`, explained by `reason`."""
        super().__init__(code, reason)
        try:
            self.code = ErrorCode(code)
        except ValueError:
            self.code = code
        self.name = _library.kwotomat_error_name(code).decode("ascii")
        self.reason = reason

    def __str__(self) -> str:
        """The reason, or the name where the library gave none."""
        return self.reason or self.name


def _call(function: Callable[..., int], *arguments: object) -> str:
    """Calls a C function that writes a text into a buffer; its text or its refusal."""
    size = _BUFFER_SIZE
    length = ctypes.c_size_t()
    # One retry is all a correct library ever needs, since it reports the length even when
    # the text does not fit; a few more cost nothing and keep a confused one from looping.
    for _ in range(3):
        out = ctypes.create_string_buffer(size)
        code = function(*arguments, out, size, ctypes.byref(length))
        if code != ErrorCode.BUFFER_TOO_SMALL:
            break
        size = length.value + 1
    else:
        raise RuntimeError("kwotomat: the library's text never fitted its stated length")
    # The library writes UTF-8 and names any character it refuses in printable escapes,
    # so a decoding failure would be a library fault worth seeing rather than hiding.
    text = out.raw[: length.value].decode("utf-8")
    if code == ErrorCode.OK:
        return text
    if code == ErrorCode.OUT_OF_MEMORY:
        raise MemoryError("kwotomat: the library ran out of memory")
    raise KwotomatError(code, text)


def _refusal(currency: int, format: int) -> KwotomatError:
    """The library's own refusal of an option that cannot reach it as a C int."""
    try:
        _call(_library.kwotomat_spell, 0, 0, 0, currency, format, 0)
    except KwotomatError as error:
        return error
    raise AssertionError(f"kwotomat: the library took currency {currency}, format {format}")


def _check_bool(value: object, what: str) -> bool:
    # A truthy string such as "no" must not turn an option on.
    if not isinstance(value, bool):
        raise TypeError(f"{what} must be a bool, not {type(value).__name__}")
    return value


def _option_number(value: object, kind: type[enum.IntEnum], what: str) -> int | None:
    """An int option as the C int to pass, or None when no C int can hold it."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be a {kind.__name__}, a str or an int, "
                        f"not {type(value).__name__}")
    if isinstance(value, enum.Enum) and not isinstance(value, kind):
        raise TypeError(f"{what} must be a {kind.__name__}, not {type(value).__name__}")
    return int(value) if _INT_MIN <= value <= _INT_MAX else None


def _currency_number(currency: object) -> int:
    if isinstance(currency, str):
        # The library's lookup, so that the codes it knows are the codes accepted. An
        # unencodable character cannot be part of a code; -1 is no currency.
        code = currency.encode("utf-8", "replace")
        found = _library.kwotomat_currency_from_code(code, len(code))
        number = None if found < 0 else found
    else:
        number = _option_number(currency, Currency, "currency")
    if number is None:
        # Refused with the library's code and reason; -1 is none of its currencies.
        raise _refusal(-1, Format.WORDS)
    return number


def _format_number(format: object) -> int:
    if isinstance(format, str):
        member = Format.__members__.get(format.upper())
        number = None if member is None else int(member)
    else:
        number = _option_number(format, Format, "format")
    if number is None:
        raise _refusal(Currency.PLN, -1)
    return number


def _amount_bytes(amount: object) -> bytes:
    if isinstance(amount, (bytes, bytearray)):
        return bytes(amount)
    if isinstance(amount, str):
        # A lone surrogate has no UTF-8, but the library should still be the one to refuse
        # it. surrogateescape gives back the bytes an undecodable command-line argument or
        # file name came from (U+DC80 to U+DCFF); any other surrogate goes as the invalid
        # UTF-8 surrogatepass makes of it. Either way it is invalid UTF-8, which the
        # library refuses as forbidden_character, naming the byte.
        try:
            return amount.encode("utf-8", "surrogateescape")
        except UnicodeEncodeError:
            return amount.encode("utf-8", "surrogatepass")
    raise TypeError(f"amount must be a str or bytes, not {type(amount).__name__}"
                    + ("; spell() takes numbers" if isinstance(amount, (int, float)) else ""))


def convert(
    amount: str | bytes,
    currency: CurrencyArgument = Currency.PLN,
    format: FormatArgument = Format.WORDS,
    capital: bool = False,
) -> str:
    """The words of an amount written in digits, "12,50".

    The text is read by the library's strict rule: blanks at either end, an optional "-",
    digits optionally grouped in threes by single spaces (or U+00A0, U+202F), then
    optionally "," or "." and one or two digits; at most 15 whole digits. A negative
    amount reads "- " and the words.

    Args:
        amount: the text; a str goes as UTF-8, bytes (or a bytearray) as they are, so
            that the library judges invalid UTF-8 itself. A str with a lone surrogate is
            refused as invalid UTF-8 (forbidden_character), never with
            UnicodeEncodeError.
        currency: a Currency, its code in any letter case ("eur"), or its number.
        format: a Format, its name in any letter case ("fraction"), or its number.
        capital: the phrase starts with an upper-case letter.

    Raises:
        KwotomatError: the library refuses the amount, the currency or the format.
        TypeError: an argument of the wrong type.
    """
    data = _amount_bytes(amount)
    currency_number = _currency_number(currency)
    format_number = _format_number(format)
    flags = _CAPITAL if _check_bool(capital, "capital") else 0
    return _call(_library.kwotomat_convert, data, len(data), currency_number, format_number,
                 flags)


def spell(
    whole: int,
    subunits: int = 0,
    *,
    negative: bool = False,
    currency: CurrencyArgument = Currency.PLN,
    format: FormatArgument = Format.WORDS,
    capital: bool = False,
) -> str:
    """The words of `whole` units and `subunits` hundredths.

    The amount is negative when `negative` is true or `whole` is below zero; it then
    reads "- " and the words, unless it is zero.

    Raises:
        KwotomatError: `whole` is beyond 999 999 999 999 999 either way (too_large),
            `subunits` above 99 (subunits_out_of_range), or the currency or format is
            none of the library's.
        ValueError: `subunits` below zero; the sign goes with `whole` or `negative`.
        TypeError: an argument of the wrong type (bool is not taken for a number).
    """
    for value, what in ((whole, "whole"), (subunits, "subunits")):
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    sign = _check_bool(negative, "negative") or whole < 0
    magnitude = abs(whole)
    if subunits < 0:
        raise ValueError(f"subunits must not be negative, got {subunits}")
    currency_number = _currency_number(currency)
    format_number = _format_number(format)
    flags = _CAPITAL if _check_bool(capital, "capital") else 0
    # Values that C would silently wrap are replaced by ones just as far out of the
    # library's range, so that its own code and reason answer, not a wrapped amount's.
    if magnitude > _UINT64_MAX:
        magnitude = _UINT64_MAX
    if subunits > _UNSIGNED_MAX:
        subunits = _UNSIGNED_MAX
    return _call(_library.kwotomat_spell, int(sign), magnitude, subunits, currency_number,
                 format_number, flags)


def currencies() -> list[str]:
    """The codes of the library's currencies, in the order of their numbers: "PLN", ..."""
    codes = []
    while True:
        code = _library.kwotomat_currency_code(len(codes))
        if code is None:
            return codes
        codes.append(code.decode("ascii"))


def version() -> str:
    """The version of the library loaded, "0.1.0"."""
    return _library.kwotomat_version().decode("ascii")


__version__ = version()
