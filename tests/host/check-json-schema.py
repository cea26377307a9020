#!/usr/bin/env python3
"""Validates what tessaly-host export writes against the JSON Schema its
"$schema" names, with a real validator (python3-jsonschema, draft 2020-12),
and checks that the schema and the host's import refuse the same faults.

usage: check-json-schema.py TESSALY_HOST WORK_DIR"""
import json
import os
import subprocess
import sys
import urllib.parse
import urllib.request

import jsonschema

host, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
failures = []
passed = 0


def run(*args):
    return subprocess.run([host, *args], capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def path(name):
    return os.path.join(work, name)


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)


def validator_for(document):
    url = document["$schema"]
    check(url.startswith("file://"), "$schema is a file address: " + url)
    with urllib.request.urlopen(url) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())


# Every kind of value the form has: out-of-list enumerations, colors with the
# high byte set, texts JSON must escape, nested items, breakpoint texts.
hand_written = {
    "id": -2147483648,
    "general": {"iconSize": 2147483647, "alignment": 7, "startScale": "0.25"},
    "mainButton": {"backgroundColor": "#a0B0c0", "iconColor": 4294967295, "shape": "square"},
    "menuItems": {"size": 14, "style": "bold italic", "font": "DejaVu Sans"},
    "animation": {"easing": "cubic-bezier 10", "duration": 0},
    "reserved": {"flag1": 0, "color2": 0},
    "breakpoints": {"768": "16|x", "2": 12, "\ud800": ""},
    "items": [{"caption": "Home \ud800 \u2028 \"q\"", "link": "index.html", "items": [
        {"caption": "Sub", "color": "#000000", "items": [{}]}]}, {}],
}
with open(path("hand.json"), "w", encoding="utf-8", errors="surrogatepass") as f:
    json.dump(hand_written, f, ensure_ascii=True)

run("new", path("new.orv"))
r = run("import", path("hand.json"), path("hand.orv"), "--force")
check(r.returncode == 0, "the hand-written menu imports: " + r.stderr.decode())

exports = []
for orv in ("new.orv", "hand.orv"):
    for short in (False, True):
        r = run("export", path(orv), *(["--short"] if short else []))
        check(r.returncode == 0, f"export {orv}: " + r.stderr.decode())
        exports.append((f"{orv}{' --short' if short else ''}", json.loads(r.stdout)))

for name, document in exports:
    errors = list(validator_for(document).iter_errors(document))
    check(not errors, f"{name} is valid: " + "; ".join(e.message for e in errors[:3]))
validator = validator_for(exports[0][1])
check(validator.is_valid(hand_written), "the hand-written menu is valid")

# Faults the schema knows of are refused by both the schema and import.
faults = {
    "unknown key": {"itemz": []},
    "unknown group key": {"general": {"iconsize": 3}},
    "bad color": {"items": [{"color": "#GGG"}]},
    "color out of range": {"mainButton": {"iconColor": 4294967296}},
    "unknown name": {"general": {"alignment": "middle"}},
    "integer out of range": {"id": 2147483648},
    "not an integer": {"animation": {"duration": 1.5}},
    "wrong type": {"menuItems": {"font": 3}},
    "font size": {"menuItems": {"size": "big"}},
    "item key": {"items": [{"colour": "#000000"}]},
    "breakpoint value": {"breakpoints": {"2": [14]}},
}
for name, document in faults.items():
    check(not validator.is_valid(document), f"the schema refuses: {name}")
    with open(path("fault.json"), "w") as f:
        json.dump(document, f)
    r = run("import", path("fault.json"), path("fault.orv"), "--force")
    lines = r.stderr.decode().splitlines()
    check(r.returncode == 1 and len(lines) == 1, f"import refuses in one line: {name}: {lines}")

print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
