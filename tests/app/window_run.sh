#!/usr/bin/env bash
# The game in a real window, driven with real X events as a player would: the window's title and
# minimum size, a resize to landscape and back that keeps the picture filled and unstretched, F11
# and Alt+Enter in and out of fullscreen, a click that starts level 1, and Escape, which opens the pause
# menu, whose Quit ends the run with exit 0 within a second and leaves the save whole. Skipped (exit 77)
# where no X server can start.
set -u
bin=$1
work=$(mktemp -d)
source "$(dirname "$0")/window_lib.sh"
trap 'stop_all; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
start_display

data="$work/data"
start_game "$data"
title=$(xdotool getwindowname "$wid")
[ "$title" = "Covertake" ] || fail "the window is titled '$title'"
[ "$(window_size)" = "540x960" ] || fail "the window opened at $(window_size), expected 540x960"
xprop -id "$wid" WM_NORMAL_HINTS | grep -q "program specified minimum size: 360 by 640" ||
    fail "the window does not ask for a minimum size of 360x640: $(xprop -id "$wid" WM_NORMAL_HINTS)"

# A smaller --size lowers the minimum to itself; a larger one keeps the portrait layout's minimum.
for entry in "300x500|300 by 500" "1280x720|360 by 640"; do
    size=${entry%|*}
    main_wid=$wid main_pid=$game_pid main_data=$game_data
    start_game "$work/data-$size" --size "$size"
    xprop -id "$wid" WM_NORMAL_HINTS | grep -q "program specified minimum size: ${entry#*|}" ||
        fail "--size $size: the window asks for $(xprop -id "$wid" WM_NORMAL_HINTS | grep minimum), expected ${entry#*|}"
    stop_game
    wid=$main_wid game_pid=$main_pid game_data=$main_data
done

# The briefing in portrait, in landscape, and in portrait again.
sleep 1
window_shot "$work/portrait.ppm"
picture filled "$work/portrait.ppm" || fail "the portrait window shows no picture"
resize_window 1280x720
sleep 1
window_shot "$work/landscape.ppm"
picture filled "$work/landscape.ppm" || fail "the landscape window is not filled"
picture unstretched "$work/portrait.ppm" "$work/landscape.ppm" || fail "the landscape picture is stretched or wrong"
resize_window 540x960
sleep 1
window_shot "$work/again.ppm"
picture same "$work/portrait.ppm" "$work/again.ppm" || fail "back in portrait, the picture differs from before"

# Both keys go into fullscreen (the whole screen) and back to the window's size.
screen=$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
for key in F11 alt+Return; do
    for want in "$screen" 540x960; do
        xdotool windowactivate --sync "$wid" >/dev/null 2>&1
        xdotool key "$key"
        for _ in $(seq 1 50); do [ "$(window_size)" = "$want" ] && break; sleep 0.1; done
        [ "$(window_size)" = "$want" ] || fail "$key left the window at $(window_size), expected $want"
    done
    sleep 0.5
    window_shot "$work/after-$key.ppm"
    picture same "$work/portrait.ppm" "$work/after-$key.ppm" || fail "after $key in and out, the picture differs"
done
[ "$(grep -c "Fullscreen on" "$data/covertake.log")" -eq 2 ] || fail "the log does not show two switches to fullscreen"

# A click on the briefing starts level 1: the character selection's tutorial shows for the first time.
# (The windows opened above took the focus, which pauses the game: Escape closes the menu first.)
resume_game
counter="select value from ints where key = 'CharacterSelectionService_showedtutorialsCount'"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
xdotool mousemove --window "$wid" 270 700 click 1
shown=""
for _ in $(seq 1 100); do
    shown=$(sqlite3 "$data/progress.db" "$counter" 2>/dev/null)
    [ "$shown" = "1" ] && break
    sleep 0.1
done
[ "$shown" = "1" ] || fail "a click did not start level 1 (the tutorial counter is '$shown')"

quit_game
[ "$(sqlite3 "$data/progress.db" "pragma integrity_check")" = "ok" ] || fail "the save is damaged after quitting"
[ "$(sqlite3 "$data/progress.db" "$counter")" = "1" ] || fail "the tutorial counter did not survive quitting"
[ "$(sqlite3 "$data/progress.db" "select value from ints where key = 'Install'")" = "1" ] || fail "the save lost its install mark"
! grep -q '^\[error\]' "$data/covertake.log" || fail "the window run logged errors: $(grep '^\[error\]' "$data/covertake.log" | head -n 3)"
echo "window run: title, minimum size, landscape and back, F11 and Alt+Enter, a click into level 1, Escape and Quit"
