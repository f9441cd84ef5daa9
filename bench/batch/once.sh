#!/usr/bin/env bash
# One small batch run of quillane-get and of the curl script against the
# batch stand-in, and a short run over each listing it makes part by part,
# to keep them working; nothing is measured.
#   once.sh BENCH_BATCH_STANDIN QUILLANE_GET
set -euo pipefail
standin=$1
get=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/q" "$work/s"
coproc SERVER { "$standin" 20 65536 16384 "$work" 2>"$work/served"; }
# Bash forgets a coprocess's pid and descriptors once it has ended.
server_pid=$SERVER_PID server_in=${SERVER[1]}
read -r ready <&"${SERVER[0]}"
(cd "$work/q" && "$get" -j 4 --ca-file "$work/ca.pem" -a "$work/links.txt" >/dev/null)
(cd "$work/s" && xargs -P 4 -n 1 bash "$here/curl-one.sh" "$work/ca.pem" <"$work/links.txt" >/dev/null)
# The first three parts of PLhuge told (the choice ends the reading there),
# and PLfour saved whole.
host=$(head -n 1 "$work/links.txt" | sed -E 's#^https://([^/]+)/.*#\1#')
"$get" --list-videos --playlist-items 1:2500 --ca-file "$work/ca.pem" --page-host "$host" \
  'https://www.youtube.com/playlist?list=PLhuge' >"$work/huge.list"
mkdir "$work/f"
(cd "$work/f" && "$get" -j 4 --size maxres --ca-file "$work/ca.pem" --thumbnail-host "$host" --page-host "$host" \
  'https://www.youtube.com/playlist?list=PLfour' >/dev/null)
eval "exec ${server_in}>&-"
wait "$server_pid" || true  # it may have been reaped already
test "$(ls "$work/q" | wc -l)" -eq 20
test "$(ls "$work/s" | wc -l)" -eq 20
test "$(wc -l <"$work/huge.list")" -eq 2500
test "$(cut -d ' ' -f 2 "$work/huge.list" | sort -u | wc -l)" -eq 2500
test "$(ls "$work/f" | wc -l)" -eq 400
# The stand-in noted the page, the first picture and the last part of the one run.
test "$(grep -c '^PLfour [0-9.]* [0-9.]* [0-9.]*$' "$work/served")" -eq 1
