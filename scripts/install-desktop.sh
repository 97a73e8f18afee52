#!/usr/bin/env bash
# install-desktop.sh [PROGRAM]: registers Vantello for the user as the handler of the brands'
# link schemes (com.corvane.update.vtl, com.tev.update.vtl, com.lumeris.update.vtl) through an
# x-scheme-handler desktop entry, so that a link opened in a browser starts the program (or hands
# the link to the running one). The entry starts the program as scripts/start-program.sh does.
# PROGRAM defaults to the default build's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/default/src/program/vantello}")
[ -x "$program" ] || { echo "no program at $program: build it first (./scripts/build.sh)" >&2; exit 1; }

schemes=(com.corvane.update.vtl com.tev.update.vtl com.lumeris.update.vtl)
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
mime=""
for scheme in "${schemes[@]}"; do mime+="x-scheme-handler/$scheme;"; done
# One argument of the Exec line, as the desktop-entry rules read it: in double quotes, with \, ",
# ` and $ behind a backslash and % doubled; then every backslash doubled again, since the value's
# own escapes are read first.
quote() { printf '"%s"' "$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g' -e 's/\\/\\\\/g')"; }
# The entry starts bash with the script: some launchers look the first word up before they read
# its % escapes, so it holds none.
shell=$(command -v bash)
# A control character (a line break) has no place in the line.
for path in "$root/scripts/start-program.sh" "$program"; do
  case "$path" in *[[:cntrl:]]*) echo "a desktop entry cannot start a program under $path" >&2; exit 1 ;; esac
done
cat > "$applications/vantello.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Vantello
Comment=Prepares a car's USB stick or SD card with navigation maps and head-unit software
Exec=$(quote "$shell") $(quote "$root/scripts/start-program.sh") $(quote "$program") %u
Terminal=false
NoDisplay=false
Categories=Utility;
MimeType=$mime
ENTRY

# The user's default handler of each scheme.
if command -v xdg-mime >/dev/null; then
  for scheme in "${schemes[@]}"; do xdg-mime default vantello.desktop "x-scheme-handler/$scheme"; done
else
  list="${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
  mkdir -p "$(dirname "$list")"
  touch "$list"
  grep -q '^\[Default Applications\]' "$list" || printf '[Default Applications]\n' >> "$list"
  for scheme in "${schemes[@]}"; do
    sed -i "\|^x-scheme-handler/$scheme=|d" "$list"
    sed -i "/^\[Default Applications\]/a x-scheme-handler/$scheme=vantello.desktop" "$list"
  done
fi
command -v update-desktop-database >/dev/null && update-desktop-database "$applications" || true
echo "Registered $applications/vantello.desktop for: ${schemes[*]}"
