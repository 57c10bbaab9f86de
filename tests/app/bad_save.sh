#!/usr/bin/env bash
# Damaged saves under the self-playing game: a store replaced by garbage between runs is moved aside
# (kept byte for byte) and play starts afresh; a file size limit that makes a save write fail mid-game
# (a full disk) ends the run with a clear log line and no crash, keeps the progress stored so far,
# and a restart with room again resumes from it; a read-only data folder is refused with exit 2.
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

# A full disk: writes past 40 KiB fail (SIGXFSZ ignored, so the write itself reports it).
money=$(get "$work/full" Money)
(trap '' XFSZ; ulimit -f 40; exec "$bin" "${run[@]}" --levels 3 --data-dir "$work/full") >"$work/out" 2>&1
rc=$?
[ $rc -eq 0 ] || [ $rc -eq 1 ] || fail "a full disk ended the game with exit $rc: $(tail -5 "$work/out")"
if [ $rc -eq 1 ]; then
    grep -q "Cannot write key" "$work/full/covertake.log" || fail "the failed write left no clear log line"
fi
index=$(get "$work/full" LevelIndex) || fail "the save does not open after the failed write"
[ "$index" -ge 2 ] || fail "the failed write lost progress: level index $index"
[ "$(get "$work/full" Money)" -ge "$money" ] || fail "the failed write lost money"
"$bin" "${run[@]}" --levels 1 --data-dir "$work/full" >"$work/out" 2>&1 || fail "the restart exited $?: $(tail -5 "$work/out")"
[ "$(get "$work/full" LevelIndex)" -eq $((index + 1)) ] || fail "the restart did not resume at level index $index"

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
