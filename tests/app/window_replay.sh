#!/usr/bin/env bash
# A player's run in a real window, recorded as it happens (real X clicks and keys, real-time frame
# steps, the focus lost to other windows, a progress reset that builds the game afresh), replayed
# headless: the replay reaches the same save, byte for byte. Skipped (exit 77) where no X server can start.
set -u
bin=$1
work=$(mktemp -d)
source "$(dirname "$0")/window_lib.sh"
trap 'stop_all; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
start_display
data="$work/data"
start_game "$data" --record "$work/run.jsonl"
sleep 0.5
resume_game
# Into level 1 with a click on the briefing, then taps around the first stage and keys: Escape opens
# the pause menu and closes it again, Space and Enter act on what has the focus.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool mousemove --window "$wid" 270 700 click 1
sleep 1.5
for point in "130 800" "400 800" "270 480" "270 880"; do
    xdotool mousemove --window "$wid" $point click 1
    sleep 0.4
done
xdotool key space
sleep 0.5
xdotool mousemove --window "$wid" 100 100 mousedown 1 mousemove --window "$wid" 400 300 mouseup 1
sleep 0.5
# The pause menu's Reset progress and its Yes start the game afresh (a new scene, the same run and
# recording); a click on the briefing starts level 1 once more. The canvas fits 1080x1920 into the
# 540x960 window at half scale: Reset sits 235 reference units below the centre (y 597), the
# confirmation's Yes 80 below the centre (y 520).
xdotool key Escape
sleep 1
xdotool mousemove --window "$wid" 270 597 click 1
sleep 1
xdotool mousemove --window "$wid" 270 520 click 1
sleep 1.5
xdotool mousemove --window "$wid" 270 700 click 1
sleep 1.5
quit_game
grep -q "Progress reset from the pause menu" "$data/covertake.log" || fail "the clicks on Reset progress and Yes did not reset"
grep -q '"src":"device","key":"escape","down":true' "$work/run.jsonl" || fail "no Escape was recorded"
grep -q '"src":"device","button":0,"down":true' "$work/run.jsonl" || fail "no click was recorded"
grep -q '"us":' "$work/run.jsonl" || fail "the window run recorded no frame times"
tail -1 "$work/run.jsonl" | grep -q '"why":"quit from the game"' || fail "the recording does not end at Quit: $(tail -1 "$work/run.jsonl")"
counter="select value from ints where key = 'CharacterSelectionService_showedtutorialsCount'"
[ "$(sqlite3 "$data/progress.db" "$counter")" = "1" ] || fail "the clicks did not start level 1"

SDL_VIDEODRIVER=offscreen "$bin" --replay "$work/run.jsonl" --data-dir "$work/replayed" >"$work/out" 2>&1 ||
    fail "the replay exited $?: $(tail -5 "$work/out")"
cmp "$data/progress.db" "$work/replayed/progress.db" ||
    fail "the replay's save differs: $(sqlite3 "$data/progress.db" 'select * from ints') | $(sqlite3 "$work/replayed/progress.db" 'select * from ints')"
grep -q "Progress reset from the pause menu" "$work/replayed/covertake.log" || fail "the replay did not reset the progress"
frames=$(sed -n 's/^{"end":\([0-9]*\),.*/\1/p' "$work/run.jsonl")
# Frames are counted per scene: the two scenes of the run add up to the recorded frames.
ran=$(sed -n 's/^\[debug\] Exited after \([0-9]*\) frames$/\1/p' "$work/replayed/covertake.log" | paste -sd+ | bc)
[ "$ran" = "$frames" ] || fail "the replay ran $ran frames, the recording $frames"
echo "window replay: $frames frames of a window run replayed headless to the same save"
