#!/usr/bin/env bash
# One small run of each memory client mode against its own stand-in, to keep
# them working; nothing is measured.
#   once.sh BENCH_STANDIN BENCH_MEMORY_CLIENT
set -euo pipefail
standin=$1
client=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
coproc SERVER { "$standin" 65536 65536 "$work/ca.pem"; }
# Bash forgets a coprocess's pid and descriptors once it has ended.
server_pid=$SERVER_PID server_in=${SERVER[1]}
read -r link <&"${SERVER[0]}"
"$client" quillane "$link" "$work/ca.pem"
"$client" floor "$link" "$work/ca.pem"
eval "exec ${server_in}>&-"
wait "$server_pid" || true  # it may have been reaped already
