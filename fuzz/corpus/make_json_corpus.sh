#!/usr/bin/env bash
# Writes the seeds of fuzz_json: every object of the archive and generator
# corpora exported by the built host, in both forms, and a few hand-written
# menus with what people write (left-out settings, escapes, nesting).
#   fuzz/corpus/make_json_corpus.sh [build/bin/tessaly-host]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
host="${1:-$here/../../build/bin/tessaly-host}"
out="$here/json"
mkdir -p "$out"
for orv in "$here"/archive/*.orv "$here"/generators/*.orv; do
  name="$(basename "$orv" .orv)"
  # The schema's address depends on where the host lies; seeds name none.
  "$host" export "$orv" | sed '/"\$schema"/d' > "$out/$name.json"
  "$host" export "$orv" --short | sed '/"\$schema"/d' > "$out/$name-short.json"
done
printf '%s\n' '{"items": [{"caption": "Home", "link": "index.html"}, {"caption": "Docs", "items": [{"caption": "Intro"}]}]}' > "$out/hand-written.json"
printf '%s\n' '{"items": [{"caption": "\ud800 \u00e9 \"q\" \\ \/", "color": 4294967295}], "breakpoints": {"\udfff": "16|x", "2": 1e1}}' > "$out/escapes.json"
printf '%s\n' '{"general": {"alignment": 7}, "menuItems": {"size": "auto"}, "id": -2147483648}' > "$out/extremes.json"
