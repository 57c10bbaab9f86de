#!/usr/bin/env bash
# Frame pacing in a real window (a virtual X server, whose GL never waits for a display): --fps holds
# its cap, the default holds the display's rate (60 when the display does not say), an unfocused
# window runs at most 10 frames a second, and a minimised one draws nothing with its game paused.
# Frame counts come from the line the game logs at exit. Skipped (exit 77) where no X server can
# start.
set -u
bin=$1
work=$(mktemp -d)
source "$(dirname "$0")/window_lib.sh"
trap 'stop_all; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
start_display

# Takes the focus away from the game: a new window of another program gets it.
steal_focus() {
    xmessage -geometry 300x100+1200+900 "elsewhere" >/dev/null 2>&1 &
    window_pids+=($!)
    wait_log "$1" "Window unfocused" 10
}
minimise() {
    xdotool windowminimize --sync "$wid" >/dev/null 2>&1
    wait_log "$1" "Window hidden" 10
}

# name | options | what to do once running | how to end it | lowest and highest frames a second over
# the last stretch (an unfocused or minimised window is ended without focusing it, which would
# speed it up again). Paced to the display, the point is the ceiling: a loaded machine may not reach
# 60 frames a second, but nothing must run past it.
cases=(
    "cap of 30|--fps 30|-|quit_game|28|32"
    "paced to the display|-|-|quit_game|20|63"
    "unfocused|-|steal_focus|stop_game|8|10.5"
    "minimised|-|minimise|stop_game|0|0"
)
# A rate above the range is a fault at once. One below it may be the machine (a shared machine that is
# overloaded cannot give a frame its time): that case runs again, up to three times in all.
for entry in "${cases[@]}"; do
    IFS='|' read -r name options action ending low high <<<"$entry"
    opts=()
    [ "$options" != "-" ] && read -ra opts <<<"$options"
    for attempt in 1 2 3; do
        data="$work/data-${name// /-}-$attempt"
        start_game "$data" "${opts[@]}"
        [ "$action" != "-" ] && "$action" "$data"
        sleep 3.2
        "$ending" >/dev/null
        read -r frames seconds rate <<<"$(frame_figures "$data")"
        [ -n "${rate:-}" ] || fail "$name: the log has no frame-rate line: $(tail -n 3 "$data/covertake.log")"
        awk -v s="$seconds" 'BEGIN { exit !(s >= 2.0) }' || fail "$name: the figures cover only $seconds s"
        awk -v r="$rate" -v hi="$high" 'BEGIN { exit !(r <= hi) }' ||
            fail "$name: $rate frames a second over $seconds s, more than $high"
        awk -v r="$rate" -v lo="$low" 'BEGIN { exit !(r >= lo) }' && break
        echo "$name: $rate frames a second over $seconds s, fewer than $low (attempt $attempt; load $(cut -d' ' -f1 /proc/loadavg))"
        [ "$attempt" -lt 3 ] || fail "$name: fewer than $low frames a second in three attempts"
    done
    echo "$name: $frames frames in $seconds s, $rate a second"
done

# Minimised and back: the window draws again.
data="$work/data-restored"
start_game "$data"
minimise "$data"
sleep 1
xdotool windowactivate --sync "$wid" >/dev/null 2>&1
wait_log "$data" "Window shown again" 10
sleep 1
quit_game >/dev/null
read -r frames seconds rate <<<"$(frame_figures "$data")"
awk -v r="$rate" 'BEGIN { exit !(r > 0) }' || fail "after being restored the window draws no frames"
echo "window pacing: caps held, unfocused slow, minimised still, restored running"
