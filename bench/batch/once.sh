#!/usr/bin/env bash
# One small batch run of quillane-get and of the curl script against the
# batch stand-in, to keep them working; nothing is measured.
#   once.sh BENCH_BATCH_STANDIN QUILLANE_GET
set -euo pipefail
standin=$1
get=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/q" "$work/s"
coproc SERVER { "$standin" 20 65536 16384 "$work"; }
# Bash forgets a coprocess's pid and descriptors once it has ended.
server_pid=$SERVER_PID server_in=${SERVER[1]}
read -r ready <&"${SERVER[0]}"
(cd "$work/q" && "$get" -j 4 --ca-file "$work/ca.pem" -a "$work/links.txt" >/dev/null)
(cd "$work/s" && xargs -P 4 -n 1 bash "$here/curl-one.sh" "$work/ca.pem" <"$work/links.txt" >/dev/null)
eval "exec ${server_in}>&-"
wait "$server_pid" || true  # it may have been reaped already
test "$(ls "$work/q" | wc -l)" -eq 20
test "$(ls "$work/s" | wc -l)" -eq 20
