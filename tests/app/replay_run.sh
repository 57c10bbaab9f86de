#!/usr/bin/env bash
# A recorded run played back: a newcomer's two levels recorded with --record, replayed with --replay
# into an empty data folder, reach the same save, the same kept cover and the same screenshot, byte
# for byte. A recording from another version, a damaged line or a second say on how the run starts
# is refused with one line and exit 2, before anything is written.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
get() { sqlite3 "$1/progress.db" "select value from ints where key='$2'"; }
shot=(--frames 100000 --screenshot)

"$bin" --headless --size 270x480 --fixed-dt 0.0166667 --seed 7 --autoplay newcomer --levels 2 \
    --record "$work/run.jsonl" "${shot[@]}" "$work/recorded.png" --at-frame 900 --data-dir "$work/recorded" >"$work/out" 2>&1 ||
    fail "the recorded run exited $?: $(tail -5 "$work/out")"
grep -q '^autoplay newcomer: 2 levels completed$' "$work/out" || fail "the recorded run did not play two levels: $(tail -3 "$work/out")"
head -1 "$work/run.jsonl" | grep -q '"version":"[0-9][^"]*","seed":7,"size":\[270,480\]' ||
    fail "the first line does not give version, seed and size: $(head -1 "$work/run.jsonl")"
grep -q '"button":0,"down":true' "$work/run.jsonl" || fail "no press was recorded"
tail -1 "$work/run.jsonl" | grep -q '^{"end":[0-9]*,' || fail "the recording has no end line: $(tail -1 "$work/run.jsonl")"

"$bin" --replay "$work/run.jsonl" "${shot[@]}" "$work/replayed.png" --at-frame 900 --data-dir "$work/replayed" >"$work/out" 2>&1 ||
    fail "the replay exited $?: $(tail -5 "$work/out")"
cmp "$work/recorded/progress.db" "$work/replayed/progress.db" ||
    fail "the replay's save differs: $(get "$work/recorded" LevelIndex)/$(get "$work/recorded" Money) recorded, $(get "$work/replayed" LevelIndex)/$(get "$work/replayed" Money) replayed"
[ "$(get "$work/replayed" LevelIndex)" -eq 2 ] || fail "the replay did not finish two levels"
cmp "$work/recorded.png" "$work/replayed.png" || fail "the replay's screenshot at frame 900 differs"
# The kept covers are the same pictures (their index says when each was made, which differs).
covers=$(cd "$work/recorded/covers" && find . -name '*.png' | sort)
[ "$(echo "$covers" | grep -c 'level-0002.png')" -eq 2 ] || fail "the recorded run kept no second cover and thumbnail: $covers"
[ "$(cd "$work/replayed/covers" && find . -name '*.png' | sort)" = "$covers" ] || fail "the replay kept other covers"
for cover in $covers; do
    cmp -s "$work/recorded/covers/$cover" "$work/replayed/covers/$cover" || fail "the replay's cover $cover differs"
done
# A replay records its own input too, and that recording is the same run again.
diff <(tail -n +2 "$work/run.jsonl" | sed '$d') <(tail -n +2 "$work/replayed/last-run-input.jsonl" | sed '$d') >/dev/null ||
    fail "the replay's own recording differs from what it played"

# A replay starts from the recorded save: a data folder holding another save is refused, untouched.
before=$(md5sum <"$work/recorded/progress.db")
"$bin" --replay "$work/run.jsonl" --data-dir "$work/recorded" >"$work/out" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "a replay onto another save exited $rc, not 2: $(tail -3 "$work/out")"
grep -q "^covertake: the replay starts from another save" "$work/out" || fail "no line says why: $(cat "$work/out")"
[ "$(md5sum <"$work/recorded/progress.db")" = "$before" ] || fail "the refused replay changed the save"

# Refusals: each case is a recording made from the good one and the words its one line must hold.
first_event=$(sed -n 2p "$work/run.jsonl")
refuse() {
    local name=$1 words=$2
    rm -rf "$work/refused"
    "$bin" --replay "$work/case.jsonl" --data-dir "$work/refused" >"$work/out" 2>&1
    local rc=$?
    [ $rc -eq 2 ] || fail "$name: exit $rc, not 2: $(tail -3 "$work/out")"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$name: not one line: $(cat "$work/out")"
    grep -q "$words" "$work/out" || fail "$name: the line does not say '$words': $(cat "$work/out")"
    [ ! -e "$work/refused" ] || fail "$name: the refused replay made its data folder"
}
sed '1s/"version":"[^"]*"/"version":"0.0.1"/' "$work/run.jsonl" >"$work/case.jsonl"
refuse "another version" "recorded by covertake 0.0.1; this is covertake"
cases=(
    # name | how the file is changed (a sed script) | words of the line
    "a line of garbage|3s/.*/not json at all/|damaged at line 3: not JSON"
    "an empty line|3s/.*//|damaged at line 3: not JSON"
    "an unknown key|3s/.*/{\"f\":40,\"src\":\"device\",\"key\":\"f13\",\"down\":true}/|damaged at line 3: \"key\" names no key"
    "a button beyond the three|3s/.*/{\"f\":40,\"src\":\"device\",\"button\":7,\"down\":true}/|damaged at line 3: \"button\" must be from 0 to 2"
    "no frame|3s/.*/{\"src\":\"device\",\"button\":0,\"down\":true}/|damaged at line 3: no \"f\""
    "a frame before the last|3s/.*/{\"f\":0,\"listen\":\"script\"}/|damaged at line 3: \"f\" must be from 1"
    "two events on a line|3s/.*/{\"f\":40,\"us\":100,\"window\":\"paused\"}/|damaged at line 3: both"
    "a position out of range|3s/.*/{\"f\":40,\"src\":\"script\",\"at\":[1e300,5]}/|damaged at line 3: \"at\" holds a number out of range"
    "a line after the end|\$a {\"f\":1,\"listen\":\"script\"}|a line after the end line"
    "no header|1d|damaged at line 1: not a recording"
    "a seed that is not a number|1s/\"seed\":7/\"seed\":\"7\"/|damaged at line 1: \"seed\""
    "a deep nesting|3s/.*/{\"f\":40,\"at\":[[[[[[[[1]]]]]]]]}/|damaged at line 3: nested too deeply"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name script words <<<"$entry"
    sed "$script" "$work/run.jsonl" >"$work/case.jsonl"
    refuse "$name" "$words"
done
# Cut short by a kill: the last line has no newline.
head -c -3 "$work/run.jsonl" >"$work/case.jsonl"
refuse "a line cut short" "is cut short"
: >"$work/case.jsonl"
refuse "an empty file" "is empty"
rm -f "$work/case.jsonl"; mkdir "$work/case.jsonl"
refuse "a folder" "is not a regular file"
rmdir "$work/case.jsonl"
mkfifo "$work/case.jsonl"
refuse "a pipe (it would block)" "is not a regular file"
rm -f "$work/case.jsonl"
truncate -s 65M "$work/case.jsonl"
refuse "an endless file" "is above the limit of 64 MB"
rm -f "$work/case.jsonl"
refuse "a missing file" "does not exist"

# The recording says how the run starts; the command line may not say it again.
for extra in "--seed 3" "--size 540x960" "--autoplay perfect" "--fixed-dt 0.02" "--scene gallery" "--reset-progress"; do
    # shellcheck disable=SC2086
    "$bin" --replay "$work/run.jsonl" $extra --data-dir "$work/refused" >"$work/out" 2>&1
    rc=$?
    [ $rc -eq 2 ] || fail "--replay with $extra exited $rc, not 2"
    grep -q "^covertake: --replay takes ${extra%% *} from the recording" "$work/out" || fail "--replay with $extra: $(cat "$work/out")"
done
"$bin" --headless --frames 2 --record "$work" --data-dir "$work/refused" >"$work/out" 2>&1
[ $? -eq 2 ] || fail "--record onto a folder should exit 2: $(cat "$work/out")"
echo "replay run: ok"
