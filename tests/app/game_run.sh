#!/usr/bin/env bash
# The game as CI runs it: a long headless run of the default scene exits 0 with no error line; a level
# played to its end is there at the next start, money kept; a levels file with one broken entry exits
# 2 with one line naming the file and the entry, and nothing is written to the save.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --frames 3000 --fixed-dt 0.0166667 --seed 1 --data-dir "$work/run" >"$work/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "the game run exited $rc: $(tail -n 20 "$work/out")"
if grep -q '^\[error\]' "$work/run/covertake.log"; then
    fail "the game run logged errors: $(grep '^\[error\]' "$work/run/covertake.log" | head -n 5)"
fi
grep -q "PlayerDataIndex 0 ." "$work/run/covertake.log" || fail "the game did not start its first level"

# A level played to its end is stored; the next start opens on the next level with the money kept.
"$bin" --headless --autoplay newcomer --levels 1 --data-dir "$work/resume" >"$work/out" 2>&1 ||
    fail "autoplay of level 1 failed: $(tail -n 20 "$work/out")"
"$bin" --headless --frames 30 --data-dir "$work/resume" >"$work/out" 2>&1 || fail "the second start failed: $(tail -n 20 "$work/out")"
first=$(awk '/Content from/ { run = "" } /PlayerDataIndex/ && run == "" { run = $0 } END { print run }' "$work/resume/covertake.log")
case "$first" in *"PlayerDataIndex 1 ."*) ;; *) fail "the second start opened '$first', expected level index 1" ;; esac
money=$(sqlite3 "$work/resume/progress.db" "select value from ints where key = 'Money'")
[ "$money" = "400" ] || fail "the money after level 1 is '$money', expected 400"

mkdir -p "$work/content"
cp -r "$(dirname "$0")/../../content/." "$work/content/"
sed -i '0,/"pose": "ArmsUp"/s//"pose": "Cartwheel"/' "$work/content/levels.json"
"$bin" --headless --frames 5 --content-dir "$work/content" --data-dir "$work/broken" >"$work/out" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "a broken levels file exited $rc, expected 2: $(cat "$work/out")"
lines=$(grep -c "^covertake:" "$work/out")
[ "$lines" -eq 1 ] || fail "expected one line, got: $(cat "$work/out")"
grep -q "levels.json: levels\[0\] ('First day').photograph: no pose named 'Cartwheel'" "$work/out" ||
    fail "the line does not name the file and the entry: $(cat "$work/out")"
if [ -f "$work/broken/progress.db" ]; then
    keys=$(sqlite3 "$work/broken/progress.db" "select count(*) from ints" 2>/dev/null || echo 0)
    [ "$keys" = "0" ] || fail "the broken run wrote $keys values to the save"
fi
echo "game run: 3000 frames clean; a broken levels file refused with one line"
