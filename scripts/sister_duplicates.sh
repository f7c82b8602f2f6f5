#!/bin/bash
# Repeated code between two sister plug-ins: the pairs of places `duplicates`
# lists with one side in each folder, the two folders read alone (what git
# tracks, and untracked files it does not ignore).
#   bash scripts/sister_duplicates.sh inwatch linkguard
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 FOLDER FOLDER" >&2
    exit 2
fi
a=$1
b=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/tree"
(cd "$repo" && { git ls-files -- "$a" "$b"; git ls-files --others --exclude-standard -- "$a" "$b"; }) |
    while read -r f; do
        mkdir -p "$tmp/tree/$(dirname "$f")"
        cp "$repo/$f" "$tmp/tree/$f"
    done
(cd "$tmp/tree" && duplicates --most 200 --seconds 200) > "$tmp/out.txt"
head -1 "$tmp/out.txt"
grep -E "more pairs" "$tmp/out.txt" || true
grep -E "^D[0-9]+ " "$tmp/out.txt" | awk -v a="$a/" -v b="$b/" '
    { l = $2; r = $4
      if ((index(l, a) == 1 && index(r, b) == 1) || (index(l, b) == 1 && index(r, a) == 1)) n++ }
    END { print a " vs " b ": " n + 0 " pairs" }'
