#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_archive: the object files the archive
tests are built on (a new object, long captions, nested items, other
versions, several breakpoint entries, 8-bit strings)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "archive")


def integer(v):
    return struct.pack("<i" if v < 0 else "<I", v)


def count(n):
    return struct.pack("<H", n) if n < 0xFFFF else b"\xff\xff" + struct.pack("<I", n)


def string(text):
    units = text.encode("utf-16-le")
    n = len(units) // 2
    if n < 0xFF:
        length = bytes([n])
    elif n < 0xFFFE:
        length = b"\xff" + struct.pack("<H", n)
    else:
        length = b"\xff\xff\xff" + struct.pack("<I", n)
    return b"\xff\xfe\xff" + length + units


def ansi(text):
    data = text.encode("cp1252")
    return bytes([len(data)]) + data


def item(text, color, subs=(), s=string, url="", target="", title=""):
    out = s(text) + s(url) + s(target) + s("") + s(title) + integer(color)
    return out + count(len(subs)) + b"".join(subs)


DEFAULT_ITEMS = [("Email", 0xC0C0C0), ("Facebook", 0x949494), ("Instagram", 0x808080),
                 ("Twitter", 0x606060), ("YouTube", 0x383838)]


def record(items, version=100, ident=0, font="Arial", entries=(("-1", "-1"),), s=string):
    out = integer(version) + integer(ident) + count(len(items)) + b"".join(items)
    out += s(font)
    for v in (-1, 2, 0, 0xFFFFFF, 0, 0x424242, 0xA9A9A9, 1, 500, 5, 1, 32,
              0xFFFFFF, 0x424242, 0xFFFFFF, 0x424242, 0, 200):
        out += integer(v)
    out += s("=") + s("0.5") + integer(0) + s("1.0") + integer(0)
    out += count(len(entries)) + b"".join(s(k) + s(v) for k, v in entries)
    return out


def default_items(s=string):
    return [item(t, c, s=s) for t, c in DEFAULT_ITEMS]


def main():
    os.makedirs(HERE, exist_ok=True)
    tree = item("Top", 0x102030, [item("Middle", 0x405060, [item("Leaf", 0x708090)]),
                                  item("Second", 0xA0B0C0)], url="file://C:\\pics\\a.jpg",
                target="_blank", title="Top")
    seeds = {
        "new-object.orv": record(default_items()),
        "caption-300.orv": record([item("w" * 300, 0xFF)]),
        "three-levels.orv": record([tree] + default_items()),
        "version-7.orv": record(default_items(), version=7, ident=42),
        "breakpoints.orv": record(default_items(), entries=(("-1", "-1"), ("0", "12"),
                                                            ("768", "14|x"), ("1024", "auto"))),
        "ansi-strings.orv": record(default_items(ansi), font="Caf\u00e9", s=ansi),
        "empty-menu.orv": record([]),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    assert len(seeds["new-object.orv"]) == 350


if __name__ == "__main__":
    main()
