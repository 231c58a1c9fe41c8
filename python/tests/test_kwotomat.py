"""The Python module over the library's table of cases, and its own handling of arguments.

Run with the library to test in KWOTOMAT_LIBRARY and python/ on PYTHONPATH, as the ctest
python_test does; KWOTOMAT_CASES may name the table (tests/library/cases.tsv).
"""

from __future__ import annotations

import doctest
import os
import subprocess
import sys
import threading
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Callable
from unittest import mock

import kwotomat
from kwotomat import Currency, ErrorCode, Format, KwotomatError

_CASES = Path(os.environ.get("KWOTOMAT_CASES")
              or Path(__file__).resolve().parents[2] / "tests" / "library" / "cases.tsv")


@dataclass
class Case:
    line: int
    function: str
    input: bytes  # unescaped and repeated
    currency: int
    format: int
    capital: bool
    error: str
    text: str  # "*": not checked

    def __str__(self) -> str:
        shown = self.input if len(self.input) <= 40 else self.input[:40] + b"..."
        return f"cases.tsv:{self.line} {self.function} {shown!r} ({len(self.input)} bytes)"


def _unescaped(text: bytes) -> bytes:
    """\\xHH for a byte and \\\\ for a backslash, as library_test reads them."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i:i + 2] == b"\\\\":
            out += b"\\"
            i += 2
        elif text[i:i + 2] == b"\\x" and len(text[i + 2:i + 4]) == 2:
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        elif text[i:i + 1] == b"\\" and i + 1 < len(text):
            raise ValueError(f"bad escape in {text!r}")
        else:
            out.append(text[i])
            i += 1
    return bytes(out)


def _read_cases() -> list[Case]:
    cases = []
    # Split on "\n" alone, as library_test does, so that both read the same bytes.
    for number, line in enumerate(_CASES.read_bytes().split(b"\n"), start=1):
        if not line or line.startswith(b"#"):
            continue
        fields = line.split(b"\t")
        if len(fields) not in (7, 8):
            raise ValueError(f"cases.tsv:{number}: 7 or 8 fields, not {len(fields)}")
        repeat = int(fields[7]) if len(fields) == 8 else 1
        cases.append(Case(
            line=number,
            function=fields[0].decode(),
            input=_unescaped(fields[1]) * repeat,
            currency=int(fields[2]),
            format=int(fields[3]),
            capital=fields[4] == b"1",
            error=fields[5].decode(),
            text=fields[6].decode(),
        ))
    return cases


def _run(case: Case, amount: str | bytes | None = None) -> str:
    """The case's call; `amount`, when given, in place of the convert input."""
    options = {"currency": case.currency, "format": case.format, "capital": case.capital}
    if case.function == "convert":
        return kwotomat.convert(case.input if amount is None else amount, **options)
    negative, whole, subunits = (int(field) for field in case.input.split())
    return kwotomat.spell(whole, subunits, negative=negative == 1, **options)


class TableTest(unittest.TestCase):
    """Every row of tests/library/cases.tsv, as library_test checks it through C++ and C."""

    cases: list[Case]

    @classmethod
    def setUpClass(cls) -> None:
        cls.cases = _read_cases()

    def check(self, case: Case, call: Callable[[], str]) -> None:
        if case.error == "none":
            text = call()
            if case.text != "*":
                self.assertEqual(text, case.text)
            return
        with self.assertRaises(KwotomatError) as caught:
            call()
        self.assertEqual(caught.exception.name, case.error)
        if case.text != "*":
            self.assertEqual(caught.exception.reason, case.text)
            self.assertEqual(str(caught.exception), case.text)

    def test_rows(self) -> None:
        self.assertTrue(self.cases, f"no rows in {_CASES}")
        for case in self.cases:
            with self.subTest(str(case)):
                self.check(case, lambda: _run(case))

    def test_rows_as_str(self) -> None:
        # Whatever is valid UTF-8 answers the same as a str.
        for case in self.cases:
            if case.function != "convert":
                continue
            try:
                text = case.input.decode("utf-8")
            except UnicodeDecodeError:
                continue
            with self.subTest(str(case)):
                self.check(case, lambda: _run(case, text))

    def test_rows_negative_whole(self) -> None:
        # A negative whole says what negative=True does.
        for case in self.cases:
            if case.function != "spell" or not case.input.startswith(b"1 "):
                continue
            _, whole, subunits = (int(field) for field in case.input.split())
            if whole == 0:
                continue
            with self.subTest(str(case)):
                self.check(case, lambda: kwotomat.spell(
                    -whole, subunits, currency=case.currency, format=case.format,
                    capital=case.capital))

    def test_rows_with_a_small_first_buffer(self) -> None:
        # Texts longer than the first buffer are fetched again at the length the library
        # gives, whole and not cut.
        for size in (1, 8):
            with mock.patch.object(kwotomat, "_BUFFER_SIZE", size):
                for case in self.cases:
                    with self.subTest(str(case), size=size):
                        self.check(case, lambda: _run(case))


class OptionsTest(unittest.TestCase):
    def test_names_in_any_letter_case(self) -> None:
        reference = kwotomat.convert("21,05", Currency.EUR, Format.FRACTION)
        for currency in ("EUR", "eur", "Eur", Currency.EUR, 1):
            for format in ("FRACTION", "fraction", "Fraction", Format.FRACTION, 1):
                with self.subTest(currency=currency, format=format):
                    self.assertEqual(kwotomat.convert("21,05", currency, format), reference)
                    self.assertEqual(
                        kwotomat.spell(21, 5, currency=currency, format=format), reference)

    def test_currencies_are_the_enum(self) -> None:
        self.assertEqual(kwotomat.currencies(), [member.name for member in Currency])
        for member in Currency:
            self.assertEqual(kwotomat.convert("1", member.name.lower()),
                             kwotomat.convert("1", member))

    def test_error_codes_have_the_library_names(self) -> None:
        for code in ErrorCode:
            with self.subTest(code=code):
                self.assertEqual(KwotomatError(code, "").name, code.name.lower())
        self.assertEqual(KwotomatError(99, "").name, "unknown")

    def test_version(self) -> None:
        self.assertRegex(kwotomat.version(), r"^\d+\.\d+\.\d+")
        self.assertEqual(kwotomat.__version__, kwotomat.version())
        expected = os.environ.get("KWOTOMAT_EXPECTED_VERSION")
        if expected:
            self.assertEqual(kwotomat.version(), expected)


class ArgumentsTest(unittest.TestCase):
    """What the module refuses itself, before ctypes would convert or wrap a value."""

    def test_refused_with_a_code(self) -> None:
        refused = [
            # Unknown names, and numbers no C int holds: the library's refusal all the same.
            (lambda: kwotomat.convert("5", "XYZ"), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", ""), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", "EURO"), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", "zł"), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", "\udc80"), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", 2**31), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", -2**31 - 1), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", 2**64 + 1), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", -1), ErrorCode.INVALID_CURRENCY),
            (lambda: kwotomat.convert("5", format="slownie"), ErrorCode.INVALID_FORMAT),
            (lambda: kwotomat.convert("5", format="PLN"), ErrorCode.INVALID_FORMAT),
            (lambda: kwotomat.convert("5", format=2**32), ErrorCode.INVALID_FORMAT),
            (lambda: kwotomat.spell(5, format=-2**40), ErrorCode.INVALID_FORMAT),
            # Ranges beyond uint64 and unsigned, which ctypes would wrap to small amounts.
            (lambda: kwotomat.spell(2**64), ErrorCode.TOO_LARGE),
            (lambda: kwotomat.spell(-2**64), ErrorCode.TOO_LARGE),
            (lambda: kwotomat.spell(2**64 + 5), ErrorCode.TOO_LARGE),
            (lambda: kwotomat.spell(-10**15), ErrorCode.TOO_LARGE),
            (lambda: kwotomat.spell(1, 2**32), ErrorCode.SUBUNITS_OUT_OF_RANGE),
            (lambda: kwotomat.spell(1, 2**32 + 5), ErrorCode.SUBUNITS_OUT_OF_RANGE),
            # Text that is no UTF-8 reaches the library, which refuses it.
            (lambda: kwotomat.convert(b"1\xff"), ErrorCode.FORBIDDEN_CHARACTER),
            (lambda: kwotomat.convert("1\udcff"), ErrorCode.FORBIDDEN_CHARACTER),
            (lambda: kwotomat.convert("1\ud800"), ErrorCode.FORBIDDEN_CHARACTER),
        ]
        for number, (call, code) in enumerate(refused):
            with self.subTest(number=number, code=code):
                with self.assertRaises(KwotomatError) as caught:
                    call()
                self.assertIs(caught.exception.code, code)
                self.assertEqual(caught.exception.name, code.name.lower())
                self.assertTrue(caught.exception.reason)

    def test_an_undecodable_byte_is_named_as_it_came(self) -> None:
        # What os.fsdecode makes of a command-line byte 0xFF is refused as that byte.
        with self.assertRaises(KwotomatError) as from_str:
            kwotomat.convert("1\udcff")
        with self.assertRaises(KwotomatError) as from_bytes:
            kwotomat.convert(b"1\xff")
        self.assertEqual(from_str.exception.reason, from_bytes.exception.reason)

    def test_wrong_types(self) -> None:
        wrong = [
            lambda: kwotomat.convert(None),  # type: ignore[arg-type]
            lambda: kwotomat.convert(12),  # type: ignore[arg-type]
            lambda: kwotomat.convert(12.5),  # type: ignore[arg-type]
            lambda: kwotomat.convert(["12"]),  # type: ignore[arg-type]
            lambda: kwotomat.convert("5", None),  # type: ignore[arg-type]
            lambda: kwotomat.convert("5", True),
            lambda: kwotomat.convert("5", 1.0),  # type: ignore[arg-type]
            lambda: kwotomat.convert("5", Format.FRACTION),
            lambda: kwotomat.convert("5", format=Currency.EUR),
            lambda: kwotomat.convert("5", format=None),  # type: ignore[arg-type]
            lambda: kwotomat.convert("5", capital=1),  # type: ignore[arg-type]
            lambda: kwotomat.convert("5", capital="no"),  # type: ignore[arg-type]
            lambda: kwotomat.spell(True),
            lambda: kwotomat.spell(5, False),
            lambda: kwotomat.spell(5.0),  # type: ignore[arg-type]
            lambda: kwotomat.spell("5"),  # type: ignore[arg-type]
            lambda: kwotomat.spell(None),  # type: ignore[arg-type]
            lambda: kwotomat.spell(5, None),  # type: ignore[arg-type]
            lambda: kwotomat.spell(5, negative=1),  # type: ignore[arg-type]
        ]
        for number, call in enumerate(wrong):
            with self.subTest(number=number):
                self.assertRaises(TypeError, call)

    def test_negative_subunits(self) -> None:
        for subunits in (-1, -2**40):
            with self.subTest(subunits=subunits):
                with self.assertRaises(ValueError) as caught:
                    kwotomat.spell(1, subunits)
                self.assertNotIsInstance(caught.exception, KwotomatError)

    def test_sign(self) -> None:
        minus_five = kwotomat.convert("-5")
        self.assertEqual(kwotomat.spell(-5), minus_five)
        self.assertEqual(kwotomat.spell(5, negative=True), minus_five)
        self.assertEqual(kwotomat.spell(-5, negative=True), minus_five)
        self.assertEqual(kwotomat.spell(0, negative=True), kwotomat.convert("0"))


class ThreadsTest(unittest.TestCase):
    def test_threads_get_their_own_answers(self) -> None:
        # ctypes lets go of the GIL during each call, so these do run in the library at
        # once; each must get the answer it would get alone.
        amounts = [f"{i * 7919},{i % 100:02}" for i in range(300)] + ["1,234", "5-"]
        expected = {(amount, currency): self.answer(amount, currency)
                    for amount in amounts for currency in Currency}
        start = threading.Barrier(len(Currency))
        wrong: list[tuple[str, Currency, str]] = []

        def work(currency: Currency) -> None:
            start.wait()
            for _ in range(5):
                for amount in amounts:
                    got = self.answer(amount, currency)
                    if got != expected[amount, currency]:
                        wrong.append((amount, currency, got))

        threads = [threading.Thread(target=work, args=(currency,)) for currency in Currency]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(wrong, [])

    @staticmethod
    def answer(amount: str, currency: Currency) -> str:
        try:
            return kwotomat.convert(amount, currency)
        except KwotomatError as error:
            return f"{error.name}: {error.reason}"


class LoadingTest(unittest.TestCase):
    def test_a_library_that_cannot_serve_is_an_import_error(self) -> None:
        refused = [
            ("/nonexistent/libkwotomat.so.1", "cannot load the library"),
            # Loads, but is not libkwotomat.
            ("libc.so.6", "has no function kwotomat_convert"),
        ]
        for library, told in refused:
            with self.subTest(library=library):
                result = subprocess.run(
                    [sys.executable, "-B", "-c", "import kwotomat"],
                    env={**os.environ, "KWOTOMAT_LIBRARY": library},
                    capture_output=True, text=True, check=False)
                self.assertNotEqual(result.returncode, 0)
                last = result.stderr.strip().splitlines()[-1]
                self.assertTrue(last.startswith("ImportError: "), last)
                self.assertIn(told, last)
                self.assertIn(library, last)


def load_tests(loader: unittest.TestLoader, tests: unittest.TestSuite,
               pattern: str | None) -> unittest.TestSuite:
    # The examples in the module's docstring are tests too, so that they stay true.
    tests.addTests(doctest.DocTestSuite(kwotomat))
    return tests


if __name__ == "__main__":
    unittest.main()
