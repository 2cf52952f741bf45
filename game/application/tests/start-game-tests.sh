#!/usr/bin/env bash
# The game process as tools/run starts it, through tools/start-game, in the test prefix:
#   start-game-tests.sh START_GAME GAME.exe.so
# A start level that does not exist fails the start with 1; SIGINT to the start script, as the
# terminal's Ctrl-C sends it, ends a running game normally with 0 and leaves no game process; -help
# lists the switches of every layer and leaves the settings file as it was, or absent.
set -uo pipefail
start_game=$1
game=$2
work=$(mktemp -d)
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

settings_folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Vornak/Brindlecast"
config="$settings_folder/Config.ini"
mkdir -p "$settings_folder"
rm -f "$config"

# Every process started here carries this mark, so that one left behind is found by it.
mark="HARVO_START_GAME_TEST=$$"
export "${mark?}"

# The game processes of this run still there.
leftover_games() {
    local pid
    # pgrep hangs with the sanitizer's runtime preloaded (wine-run's sanitized builds): it goes without.
    for pid in $(env -u LD_PRELOAD pgrep -f 'Harvo\.exe'); do
        { tr '\0' '\n' <"/proc/$pid/environ" | grep -qx "$mark" && echo "$pid: $(tr '\0' ' ' <"/proc/$pid/cmdline")"; } \
            2>/dev/null
    done
}

# A failed check may leave a game of this run behind: it goes with the test.
trap 'for pid in $(leftover_games | cut -d: -f1); do kill -s KILL "$pid"; done; rm -rf "$work"; rm -f "$config"' EXIT

# True once the file holds the text; false when the process ended first or a minute passed.
wait_for_text() {
    local file=$1 text=$2 pid=$3
    for _ in $(seq 600); do
        grep -qF -- "$text" "$file" && return 0
        kill -0 "$pid" 2>/dev/null || { grep -qF -- "$text" "$file"; return; }
        sleep 0.1
    done
    return 1
}

# A game that does not end within two minutes fails, and is ended.
run_bounded() {
    timeout -k 15 120 "$@"
}

echo "--- a start level that does not exist"
status=0
run_bounded "$start_game" "$game" -matchlevel Stadium99 >"$work/missing.txt" 2>&1 || status=$?
[ $status -eq 1 ] || fail "-matchlevel Stadium99 exited with $status, not 1"
for text in "Asynchronous level load for harvo/media/Stadium99.plv.qz failed with error " \
    "The start level harvo/media/Stadium99.plv.qz did not load with error "; do
    grep -qF -- "$text" "$work/missing.txt" || fail "-matchlevel Stadium99 did not report: $text"
done
[ -z "$(leftover_games)" ] || fail "a failed start left a game process: $(leftover_games)"
# Nothing was set by the player or a switch: a first run writes no settings file.
[ ! -e "$config" ] || fail "a first run wrote $(cat "$config")"
cat "$work/missing.txt"

echo "--- SIGINT to the start script, as Ctrl-C in the terminal sends it"
# Job control gives the script a process group of its own, as a terminal's foreground job has, and
# leaves its SIGINT as it is (a background job of a script would ignore it).
set -m
"$start_game" "$game" >"$work/interrupted.txt" 2>&1 &
runner=$!
set +m
# The game has its device, and its handlers, once it describes the adapter; the signal then comes
# while it starts or runs its first frames, and either way it closes normally.
if wait_for_text "$work/interrupted.txt" "     Vendor ID : " $runner; then
    kill -s INT -- "-$runner"
else
    fail "the game did not come up"
    kill -s TERM -- "-$runner" 2>/dev/null
fi
for _ in $(seq 1200); do
    kill -0 $runner 2>/dev/null || break
    sleep 0.1
done
if kill -0 $runner 2>/dev/null; then
    fail "the game did not end within two minutes of SIGINT"
    kill -s KILL -- "-$runner" 2>/dev/null
fi
status=0
wait $runner || status=$?
[ $status -eq 0 ] || fail "the game ended with $status after SIGINT, not 0"
grep -qF "App failed" "$work/interrupted.txt" && fail "the close after SIGINT failed"
# The game has left once its start script has.
[ -z "$(leftover_games)" ] || fail "SIGINT left a game process: $(leftover_games)"
cat "$work/interrupted.txt"

echo "--- a start from a display other than the one the prefix's Wine session runs on"
# A program of the test's own holds the session on this display while the start is tried.
keeper_fifo=$(mktemp -u)
mkfifo "$keeper_fifo"
exec 7<>"$keeper_fifo"
rm -f "$keeper_fifo"
/usr/lib/wine/wine64 cmd /c pause <&7 >/dev/null 2>&1 7>&- &
keeper=$!
/usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1
status=0
DISPLAY=elsewhere:7 run_bounded "$start_game" "$game" -resolution=720p >"$work/elsewhere.txt" 2>&1 || status=$?
[ $status -eq 1 ] || fail "a start from another display exited with $status, not 1"
grep -qF "is in use on display $DISPLAY, not on elsewhere:7" "$work/elsewhere.txt" ||
    fail "a start from another display did not name the session's display"
grep -qF "Adapter 0" "$work/elsewhere.txt" && fail "a start from another display went on to make a device"
echo >&7
wait $keeper
exec 7>&-
cat "$work/elsewhere.txt"

echo "--- -help"
engine_switches="-help -script= -log= -input= -timestep= -resolution= -msaa= -vsync= -host= -fullscreen"
studio_switches="-log -profileui -level -timemanip -videocapture -campad -resetSaveData"
game_switches="-matchlevel -holdlevelload -noshadows -noemitters -spawnerscript"
for settings in absent "msaa 2\nmsaa banana\nbogus 1\n"; do
    rm -f "$config"
    [ "$settings" = absent ] || printf "$settings" >"$config"
    [ -e "$config" ] && cp -p "$config" "$work/config.before"
    status=0
    run_bounded "$start_game" "$game" -help >"$work/help.txt" 2>&1 || status=$?
    [ $status -eq 0 ] || fail "-help exited with $status"
    grep -q "^Usage: Harvo\.exe.* -resolution=<resolution> .* -script=<C:\\\\script\.txt>$" "$work/help.txt" ||
        fail "-help printed no usage line"
    for switch in $engine_switches $studio_switches $game_switches; do
        [ "$(grep -c -- "^  $switch[ <\[]" "$work/help.txt")" -eq 1 ] || fail "-help does not list $switch once"
    done
    for text in "Adapter 0" "Config File" "[THREAD]"; do
        grep -qF -- "$text" "$work/help.txt" && fail "-help went on to: $text"
    done
    if [ "$settings" = absent ]; then
        [ ! -e "$config" ] || fail "-help wrote a settings file"
    else
        cmp -s "$config" "$work/config.before" || fail "-help changed the settings file"
        [ "$config" -nt "$work/config.before" ] && fail "-help wrote the settings file again"
    fi
done
cat "$work/help.txt"

if [ $failures -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "all passed"
