"""The units of the plain-text formats: lines, statements, words, quoted
strings, bracketed lists and their items, comments and every run of one
character; and a score table's rows of three words.
"""

import re
from typing import List

from .units import Unit
from .xml_units import character_class

WORD = re.compile(rb"[^\s;()]+")
QUOTED = re.compile(rb"'(?:[^']|'')*'|\"[^\"]*\"")


def _character_runs(data: bytes, units: List[Unit]) -> None:
    i = 0
    while i < len(data):
        j = i + 1
        while j < len(data) and data[j] == data[i]:
            j += 1
        ch = chr(data[i])
        units.append(Unit(f"run of {ch!r}", i, j, "text", signature=character_class(ch)))
        i = j


def _bracketed(data: bytes, units: List[Unit]) -> None:
    """Each (...) list, and each item of it: a word, a quoted string or a list."""
    stack: List[int] = []
    items: List[List[int]] = []
    for match in re.finditer(rb"[()]|'(?:[^']|'')*'|\"[^\"]*\"|[^\s()]+", data):
        token = match.group()
        if token == b"(":
            if stack:
                items[-1].append(match.start())
            stack.append(match.start())
            items.append([])
        elif token == b")":
            if stack:
                start = stack.pop()
                items.pop()
                units.append(Unit("list", start, match.end(), f"depth {len(stack)}"))
                if stack:
                    units.append(Unit("list item (a list)", start, match.end(),
                                      f"depth {len(stack)}"))
        elif stack:
            units.append(Unit("list item", match.start(), match.end(), f"depth {len(stack)}"))


def text_units(data: bytes) -> List[Unit]:
    units: List[Unit] = []
    for match in re.finditer(rb"[^\n]*\n?", data):
        if match.end() > match.start():
            units.append(Unit("line", match.start(), match.end(), "text"))
    start = 0
    for match in re.finditer(rb";", data):
        units.append(Unit("statement", start, match.end(), "text"))
        start = match.end()
    for match in WORD.finditer(data):
        units.append(Unit("word", match.start(), match.end(), "text"))
    for match in QUOTED.finditer(data):
        units.append(Unit("quoted string", match.start(), match.end(), "text"))
    for match in re.finditer(rb"#[^\n]*", data):
        units.append(Unit("comment", match.start(), match.end(), "text"))
    _bracketed(data, units)
    _character_runs(data, units)
    return units


def score_table_units(data: bytes) -> List[Unit]:
    """A score table: its text units, and each row of a name and two numbers."""
    units = text_units(data)
    words = list(re.finditer(rb"\S+(?:\s+|$)", data))
    for k in range(0, len(words) - 2, 3):
        units.append(Unit("row of three words", words[k].start(), words[k + 2].end(), "rows"))
    return units
