#!/usr/bin/env bash
# Damaged saves under the self-playing game: a store replaced by garbage between runs is moved aside
# (kept byte for byte) and play starts afresh; a file size limit that makes a save write fail mid-game
# (a full disk) ends the run, in a window as well as headless, with exit 1 and one line saying the
# disk is full, keeps the progress stored so far, and a restart with room again resumes from it; a
# save that cannot be written is refused at start; a second game on a folder in use is refused with
# exit 2 and leaves the folder as it was; a read-only data folder is refused with exit 2.
set -u
bin=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run=(--headless --size 270x480 --fixed-dt 0.0166667 --seed 1 --autoplay perfect)
get() { sqlite3 "$1/progress.db" "select value from ints where key='$2'"; }

"$bin" "${run[@]}" --levels 2 --data-dir "$work/a" >"$work/out" 2>&1 || fail "the first run exited $?: $(tail -5 "$work/out")"
[ "$(get "$work/a" LevelIndex)" -eq 2 ] || fail "two levels did not store level index 2"
cp -r "$work/a" "$work/full"

# Garbage between runs.
head -c 8192 /dev/urandom >"$work/a/progress.db"
cp "$work/a/progress.db" "$work/garbage"
"$bin" "${run[@]}" --levels 1 --data-dir "$work/a" >"$work/out" 2>&1 || fail "a garbage save stopped the game: $(tail -5 "$work/out")"
cmp -s "$work/garbage" "$work/a"/progress.db.corrupt-* || fail "the damaged save was not kept aside as it was"
grep -q "moved it aside" "$work/a/covertake.log" || fail "the log does not say the save was moved aside"
[ "$(get "$work/a" LevelIndex)" -eq 1 ] || fail "play did not start afresh on a new save"

# A full disk: writes past 40 KiB fail (SIGXFSZ ignored, so the write itself reports it). Twenty
# levels write far more than that. The window run has no display to show its message box on, so the
# box cannot wait for a click here.
money=$(get "$work/full" Money)
cp -r "$work/full" "$work/full-window"
for mode in headless window; do
    folder=$work/full; args=("${run[@]}")
    if [ $mode = window ]; then folder=$work/full-window; args=("${run[@]:1}"); fi
    (trap '' XFSZ; ulimit -f 40; exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen \
        "$bin" "${args[@]}" --levels 20 --data-dir "$folder") >"$work/out" 2>&1
    rc=$?
    [ $rc -eq 1 ] || fail "a full disk ended the $mode game with exit $rc, not 1: $(tail -5 "$work/out")"
    grep -q "^covertake: cannot save progress: .*the disk is full" "$work/out" ||
        fail "the $mode run does not say the disk is full: $(grep covertake: "$work/out")"
    grep -q "the disk is full" "$folder/covertake.log" || fail "the $mode run's log does not say the disk is full"
    # The failure was not expected: a report folder beside the save, named on the same line.
    report=$(sed -n 's/^covertake: cannot save progress: .*; a report is in \(.*\)$/\1/p' "$work/out")
    [ -n "$report" ] && [ -d "$report" ] || fail "the $mode run names no report folder: $(grep covertake: "$work/out")"
    case $report in "$folder"/reports/*) ;; *) fail "the report $report is not in the data folder's reports" ;; esac
    grep -q "^LevelIndex = $(get "$folder" LevelIndex)$" "$report/save.txt" || fail "the report lacks the save's values: $(cat "$report/save.txt")"
    grep -q "^covertake [0-9]" "$report/version.txt" || fail "the report lacks the version"
    grep -q "the disk is full" "$report/log.txt" || fail "the report's log tail misses the failure"
    # The run's input so far, ending where the run failed: what --replay needs to play it again.
    head -1 "$report/input.jsonl" | grep -q '^{"record":"covertake input","version":"[0-9]' ||
        fail "the $mode run's report lacks the recorded input: $(head -c 300 "$report/input.jsonl")"
    grep -q '"down":true' "$report/input.jsonl" || fail "the $mode run's report holds no press"
    tail -1 "$report/input.jsonl" | grep -q '^{"end":[0-9]*,"why":"failure: cannot save progress' ||
        fail "the $mode run's report input does not end at the failure: $(tail -1 "$report/input.jsonl")"
    index=$(get "$folder" LevelIndex) || fail "the save does not open after the failed write"
    [ "$index" -ge 2 ] || fail "the failed write lost progress: level index $index"
    [ "$(get "$folder" Money)" -ge "$money" ] || fail "the failed write lost money"
done
"$bin" "${run[@]}" --levels 1 --data-dir "$work/full" >"$work/out" 2>&1 || fail "the restart exited $?: $(tail -5 "$work/out")"
[ "$(get "$work/full" LevelIndex)" -eq $((index + 1)) ] || fail "the restart did not resume at level index $index"

# --reset-progress forgets level, money and tutorials, not that the install was reported nor the
# settings (covers switched off: the run after the reset keeps no new cover).
"$bin" "${run[@]}" --levels 1 --data-dir "$work/r" >"$work/out" 2>&1 || fail "a first run exited $?: $(tail -3 "$work/out")"
[ "$(wc -l <"$work/r/covers/index.jsonl")" -eq 1 ] || fail "the first run did not keep its cover"
sqlite3 "$work/r/progress.db" "insert or replace into ints (key, value) values ('SettingCoversOff', 1)"
"$bin" "${run[@]}" --levels 1 --reset-progress --data-dir "$work/r" >"$work/out" 2>&1 || fail "--reset-progress exited $?: $(tail -3 "$work/out")"
[ "$(get "$work/r" LevelIndex)" -eq 1 ] || fail "--reset-progress did not start from the first level"
[ "$(get "$work/r" Install)" = 1 ] || fail "--reset-progress forgot the install"
[ "$(get "$work/r" SettingCoversOff)" = 1 ] || fail "--reset-progress forgot the covers setting"
[ "$(wc -l <"$work/r/covers/index.jsonl")" -eq 1 ] || fail "a cover was kept with keeping covers switched off"
[ "$(ls "$work/r/covers" | grep -c '\.png$')" -eq 1 ] || fail "a cover file was written with keeping covers switched off: $(ls "$work/r/covers")"
installs=$(grep -c '"event":"install"' "$work/r/attribution-outbox.jsonl")
[ "$installs" -eq 1 ] || fail "after --reset-progress the outbox holds $installs install events"

# A save that can be read but not written (its -shm is a folder) is refused at start, untouched.
cp -r "$work/a" "$work/noshm"
rm -f "$work/noshm/progress.db-shm"
mkdir "$work/noshm/progress.db-shm"
before=$(md5sum "$work/noshm/progress.db")
"$bin" "${run[@]}" --levels 1 --data-dir "$work/noshm" >"$work/out" 2>&1
rc=$?
[ $rc -eq 1 ] || fail "a save that cannot be written should exit 1 at start, not $rc: $(tail -3 "$work/out")"
grep -q "^covertake: cannot open the save: .*cannot be written" "$work/out" || fail "the refusal does not say why: $(cat "$work/out")"
grep -q "Autoplay level" "$work/out" && fail "a level was played on a save that cannot be written"
[ "$(md5sum "$work/noshm/progress.db")" = "$before" ] || fail "the refused save was changed"

# A second game on a folder in use: one line, exit 2, and the folder exactly as it was. The first game
# waits at the briefing, where it writes nothing.
"$bin" --headless --size 270x480 --fixed-dt 0.0166667 --data-dir "$work/a" >"$work/first" 2>&1 &
first=$!
for _ in $(seq 1 100); do grep -q "Start AttributionObject" "$work/first" && break; sleep 0.1; done
sleep 0.5
snapshot() { (cd "$1" && find . -printf '%p %s %T@\n' | sort && cat ./* 2>/dev/null | md5sum); }
before=$(snapshot "$work/a")
"$bin" "${run[@]}" --levels 1 --data-dir "$work/a" >"$work/out" 2>&1
rc=$?
after=$(snapshot "$work/a")
kill -0 $first 2>/dev/null || fail "the first game ended by itself: $(tail -3 "$work/first")"
kill $first; wait $first
[ $rc -eq 2 ] || fail "a second game on the same folder should exit 2, not $rc: $(tail -3 "$work/out")"
[ "$(cat "$work/out")" = "covertake: another Covertake is already using $work/a" ] ||
    fail "the second game should say so in one line: $(cat "$work/out")"
[ "$before" = "$after" ] || fail "the second game changed the folder: $(diff <(echo "$before") <(echo "$after"))"
"$bin" "${run[@]}" --levels 1 --data-dir "$work/a" >"$work/out" 2>&1 || fail "the folder stays locked after its game ended: $(tail -3 "$work/out")"

# A read-only data folder. Root writes anyway, so as root the check runs as nobody, when nobody can
# reach the program at all.
as=()
if [ "$(id -u)" -eq 0 ]; then
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    "${as[@]}" "$bin" --help >/dev/null 2>&1 || as=(skip)
fi
if [ "${as[0]:-}" = skip ]; then
    echo "bad save: the read-only folder check is skipped (nobody cannot run $bin from here)"
else
    chmod 755 "$work"
    chmod 555 "$work/full"
    "${as[@]}" "$bin" "${run[@]}" --levels 1 --data-dir "$work/full" >"$work/out" 2>&1
    [ $? -eq 2 ] || fail "a read-only data folder should exit 2: $(tail -3 "$work/out")"
    grep -q "Permission denied" "$work/out" || fail "the refusal does not give the reason: $(cat "$work/out")"
fi
echo "bad save: ok"
