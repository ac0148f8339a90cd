#!/usr/bin/env bash
# Every option and environment variable that `ganancias-lote --help` names is
# described in the manual page ganancias-lote(1): the names are read from the
# help the program prints, so that a new option without its page fails here.
#
#   help_in_man_page.sh PROGRAM MAN_PAGE
set -euo pipefail
PROGRAM=$1
PAGE=$2

fail() {
  echo "FALLO: $*" >&2
  exit 1
}

HELP=$(QT_QPA_PLATFORM=offscreen "$PROGRAM" --help) || fail "$PROGRAM --help terminó con error"
NAMES=$(grep -oE -- '--[a-z0-9][a-z0-9-]*|GANANCIAS_[A-Z0-9_]+' <<<"$HELP" | sort -u)
# A help whose options cannot be read would pass on nothing.
[ "$(wc -l <<<"$NAMES")" -ge 10 ] || fail "no se leen las opciones de --help: $NAMES"

# The page as its reader sees it: font changes dropped, "\-" a hyphen.
TEXT=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' "$PAGE")
missing=()
for name in $NAMES; do
  grep -qE -- "(^|[^A-Za-z0-9_-])$name([^A-Za-z0-9_-]|$)" <<<"$TEXT" || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] || fail "$(basename "$PAGE") no describe lo que --help nombra: ${missing[*]}"
echo "$(wc -l <<<"$NAMES") nombres de --help, todos en $(basename "$PAGE")."
