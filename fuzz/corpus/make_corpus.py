#!/usr/bin/env python3
"""Writes the seed corpora: for fuzz_archive and fuzz_generators the object
files the archive tests are built on (a new object, long captions, nested
items, other versions, several breakpoint entries, 8-bit strings); for
fuzz_clipboard menu clipboard payloads; for fuzz_script_line script lines;
for fuzz_page pages that are hard to put a menu into."""
import os
import struct

ROOT = os.path.dirname(os.path.abspath(__file__))
HERE = os.path.join(ROOT, "archive")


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
    write(HERE, seeds)
    assert len(seeds["new-object.orv"]) == 350
    # Generated pages: the same objects, and ones whose texts the stylesheet
    # repeats per item.
    pages = dict(seeds)
    pages["long-scales.orv"] = record(default_items()).replace(
        string("0.5") + integer(0) + string("1.0"),
        string("0.5" * 40) + integer(0) + string("1.0" * 40))
    pages["many-items.orv"] = record([item("i%d" % n, n) for n in range(60)])
    # Texts from a hostile file: each tries to end its attribute, its
    # declaration or the style element.
    pages["hostile-texts.orv"] = record(
        [item("<b>x</b>", 0xFF, url="x\"><img src=x onerror=alert('url')>",
              target="_blank\" onclick=\"alert('target')", title="\"><script>"),
         item("y", 0xFF00, url="file://C:\\a\"b\\c\".pdf")],
        font="Arial</style><script>alert('font')</script>").replace(
        string("0.5") + integer(0) + string("1.0"),
        string("url(a\"b)c\")") + integer(0) + string("1;}/*"))
    write(os.path.join(ROOT, "generators"), pages)
    write(os.path.join(ROOT, "clipboard"), {
        "one-record.bin": count(1) + menu_record("Email", url="mailto:a@b.c"),
        "nested.bin": count(2) + menu_record("Top", [menu_record("Sub", [menu_record("Leaf")])],
                                             target="_blank") + menu_record("Next"),
        "ansi.bin": count(1) + menu_record("Caf\u00e9", s=ansi),
        "empty.bin": count(0),
    })
    write(os.path.join(ROOT, "script"), {
        "words.txt": b"SetID 42",
        "literal.txt": b'SetUniqueName "Menu \\u00e9 \\\"quoted\\\" \\ud83d\\ude00"',
        "escapes.txt": b'SetStyleSheet "a\\tb\\nc\\/d\\be\\ff\\r"',
        "file.txt": b'SetSiteStructure @"site \\u0041.xml" @plain.xml',
        "surrogate.txt": b'SetUniqueName "\\ud800" "\\udfff"',
        "utf8.txt": "GetURL 1\t\"\u00e9\u20ac\U0001f600\"".encode("utf-8"),
    })
    write(os.path.join(ROOT, "page"), pages_hard_to_publish())


def block(kind, content="<p>old</p>"):
    return "<!-- orvalle:m %s -->\n%s<!-- /orvalle:m %s -->" % (kind, content, kind)


def pages_hard_to_publish():
    published = ("<html><head><title>t</title>" + block("head", "<style>#m{}</style>") +
                 "</head><body>" + block("markup") + "<p>x</p>" + block("scripts") +
                 "</body></html>")
    utf16 = "<title>\u00e9</title><body><p>x</p></body>".encode("utf-16-le")
    return {
        "plain.html": b"<!DOCTYPE html><html><head><title>t</title></head>"
                      b"<body><p id=a>x</p></body></html>\n",
        "published.html": published.encode(),
        "stray-begin.html": b"<head><!-- orvalle:m scripts --></head><body><h1>x</h1></body>",
        "cut-block.html": (published.replace("<p>old</p><!-- /orvalle:m scripts -->", "")
                           + "<footer>f</footer>").encode(),
        "twice-closed.html": b"<body><p>x</p></body></html>\n<p>more</p></body></html>",
        "open-svg.html": b"<svg></body><div>",
        "svg-title.html": b"<svg><title>" * 40,
        "math-title.html": b"<math><title><mi><mglyph><title>" * 20,
        "foreign-object.html": b"<svg><desc><svg><foreignObject><svg><font>" * 20,
        "formatting.html": b"<p>" + b"<b id=1><i>" * 30 + b"</p>x" * 30,
        "table.html": b"<table><tr><td><table><caption><svg><td>" * 20,
        "script-escape.html": b"<body><script><!--<script></script>--></script><p>x",
        "cut-comment.html": b"<title>t</title><body><p>x<!-- cut",
        "shift-jis-cut.html": b"<meta charset=shift_jis><body>\x93\xfa\x96",
        "utf16-odd.html": b"\xff\xfe" + utf16 + b"<",
        "frameset.html": b"<frameset><frame src=a.html></frameset>",
        "own-id.html": b"<body><div id=m>x</div></body>",
        "base-csp.html": b"<meta http-equiv=Content-Security-Policy content=\"script-src 'self'\">"
                         b"<base href=\"/docs/\"><body>x</body>",
        "template.html": b"<body><template><svg></body></template><noscript><p>",
    }


def menu_record(text, subs=(), s=string, url="", target=""):
    out = s(text) + s(url) + s(target) + s("") + s("")
    return out + count(len(subs)) + b"".join(subs)


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
