#!/usr/bin/env bash
# One small run of the archive row, to keep it working; nothing is measured.
#   once.sh QUILLANE_GET
set -euo pipefail
get=$1
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
last=$(python3 "$here/make-archive.py" "$work/archive.txt" 1000)
test "$(wc -l <"$work/archive.txt")" -eq 1000
(cd "$work" && "$get" --download-archive archive.txt "$last") | grep -qx "Skipped: youtube $last is in the archive"
grep -qxF "youtube $last" "$work/archive.txt"
