#!/usr/bin/env bash
# wine-run's build-step mode, with the media tool's camera build as the program:
#   wine-run-tool-tests.sh WINE_RUN TOOL.exe.so STADIUM.plv.yaml
# Steps side by side and steps a few seconds apart (longer than Wine would keep its server) all
# build; the later step meets the server the earlier left, which never stopped by itself; after the
# last step the server ends on its own, and leaves nothing behind.
set -uo pipefail
wine_run=$1
tool=$2
stadium=$3
build_dir=$(dirname "$(realpath "$wine_run")")
tools_prefix="$build_dir/wineprefix-tools"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

step() {
    "$wine_run" --tool "$tool" camera-animations "$stadium" "$work/$1.qz" >"$work/$1.log" 2>&1
}

# The process ids of the tools prefix's servers: a server works in a folder of its own, named after
# the prefix's device and inode.
tools_servers() {
    local folder pid
    folder="server-$(printf '%x' "$(stat -c %d "$tools_prefix")")-$(printf '%x' "$(stat -c %i "$tools_prefix")")"
    for pid in $(env -u LD_PRELOAD pgrep -x 'wineserver(64)?'); do
        [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$folder" ] && echo "$pid"
    done
}

# Three side by side.
names=(a b c)
pids=()
for name in "${names[@]}"; do
    step "$name" &
    pids+=($!)
done
for index in "${!names[@]}"; do
    wait "${pids[$index]}" || fail "step ${names[$index]} of three side by side: $(cat "$work/${names[$index]}.log")"
done
first=$(tools_servers)
[ -n "$first" ] || fail "no server kept after the steps"

# Five seconds later, past Wine's own keeping time, another step meets the same server.
sleep 5
step d || fail "the step five seconds later: $(cat "$work/d.log")"
[ "$(tools_servers)" = "$first" ] || fail "the later step had another server: $(tools_servers), not $first"
for name in a b c d; do
    [ -s "$work/$name.qz" ] || fail "$name.qz was not built"
done

# The last step's server ends within its grace and a few seconds more.
for _ in $(seq 40); do
    [ -z "$(tools_servers)" ] && break
    sleep 0.5
done
[ -z "$(tools_servers)" ] || fail "the tools' server is still there: $(tools_servers)"

echo "$failures failure(s)"
[ $failures -eq 0 ]
