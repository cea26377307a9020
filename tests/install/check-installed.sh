#!/usr/bin/env bash
# Checks an installed Orvalle tree from the outside, as a user meets it:
#   check-installed.sh PREFIX VERSION WORK_DIR
# PREFIX is what `cmake --install --prefix` got (or usr/ of an unpacked
# package). The programs run from there; WORK_DIR receives a menu, its page
# (WORK_DIR/site) and its preview. Prints one line per check; exits 1 at the
# first that fails.
set -euo pipefail

prefix="$(cd "$1" && pwd)"
version="$2"
work="$3"
app_id=org.orvalle.Orvalle
mime_type=application/x-orvalle-menu
mime_icon=application-x-orvalle-menu
host="$prefix/bin/tessaly-host"

fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

# The layout the host and the desktop look for.
files=(
  bin/tessaly-host
  lib/orvalle/Orvalle.uqvx lib/orvalle/Orvalle.pdf
  share/orvalle/jquery-1.12.4.min.js
  share/man/man1/tessaly-host.1.gz
  share/bash-completion/completions/tessaly-host
  "share/applications/$app_id.desktop"
  "share/mime/packages/$app_id.xml"
  "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  "share/icons/hicolor/scalable/mimetypes/$mime_icon.svg"
)
for f in "${files[@]}"; do [ -f "$prefix/$f" ] || fail "missing $f"; done
for size in 16 22 24 32 48 64 128 256; do
  for icon in "apps/$app_id" "mimetypes/$mime_icon"; do
    png="$prefix/share/icons/hicolor/${size}x${size}/$icon.png"
    [ -f "$png" ] || fail "missing ${png#"$prefix/"}"
    file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size: $(file -b "$png")"
  done
done
[ -x "$host" ] || fail "$host is not executable"
[ ! -x "$prefix/lib/orvalle/Orvalle.uqvx" ] || fail "the module is executable"
ok "the tree holds the host, the module and its manual, the data, the man page, the completion, the desktop files and the icons"

# The programs, run from the tree.
[ "$("$host" --version)" = "tessaly-host $version" ] || fail "--version says $("$host" --version)"
ok "tessaly-host --version: tessaly-host $version"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$host" new menu.orv
[ -s menu.orv ] || fail "new wrote no menu"
"$host" publish menu.orv --out site >/dev/null
grep -q 'data-jquery="jquery-1.12.4.min.js"' site/index.html || fail "the page names no jQuery"
cmp -s site/jquery-1.12.4.min.js "$prefix/share/orvalle/jquery-1.12.4.min.js" || fail "the page's jQuery is not the installed one"
"$host" preview menu.orv --png preview.png
file -b preview.png | grep -q "PNG image data" || fail "preview wrote no picture"
ok "new, publish and preview work from the tree"

# The man page renders without a complaint, and says what --help says.
warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tessaly-host.1.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man page warnings: $warnings"
page="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/tessaly-host.1.gz" 2>/dev/null)"
for command in new edit publish preview script; do
  grep -q "^ *$command" <<<"$page" || fail "the man page lacks the command $command"
done
ok "man page renders and lists every command"

# The completion offers the commands.
reply="$(bash --norc -c "source '$prefix/share/bash-completion/completions/tessaly-host'
  COMP_WORDS=(tessaly-host pu); COMP_CWORD=1; _tessaly_host; echo \"\${COMPREPLY[*]}\"")"
[ "$reply" = publish ] || fail "completion of 'pu' gave '$reply'"
ok "bash completion completes the commands"

# The desktop's files, checked by the desktop's own tools.
desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=tessaly-host edit %f' "$prefix/share/applications/$app_id.desktop" || fail "the entry does not run edit"
grep -qx "MimeType=$mime_type;" "$prefix/share/applications/$app_id.desktop" || fail "the entry does not open $mime_type"
ok "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
ok "appstreamcli validate --no-net"
xmllint --noout "$prefix/share/mime/packages/$app_id.xml" || fail "xmllint"
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$prefix/share/mime/packages/$app_id.xml" "$mime/packages/"
# (It notes that this folder is not where applications look.)
out="$(update-mime-database "$mime" 2>&1)" || fail "update-mime-database refuses the file type: $out"
grep -q "^[0-9]*:$mime_type:\*\.orv$" "$mime/globs2" || fail "*.orv is not $mime_type: $(cat "$mime/globs2")"
grep -qx "$mime_type:$mime_icon" "$mime/icons" || fail "the file type has no icon"
ok "xmllint, and update-mime-database gives *.orv the type $mime_type with its icon"
