#!/usr/bin/env bash
# Runs the real program the way a player or CI does: headless frames, a bad flag, a damaged save.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --frames 120 --fixed-dt 0.0166667 --data-dir "$work/a" >"$work/out" 2>&1 || fail "--headless --frames 120 exited $?: $(cat "$work/out")"

"$bin" --bogus >"$work/out" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "--bogus exited $rc, expected 2"
grep -q "unknown option '--bogus'" "$work/out" || fail "--bogus gave no clear message: $(cat "$work/out")"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "--bogus printed more than one line"

"$bin" --headless --frames 1 --scene no-such-scene --data-dir "$work/a" >"$work/out" 2>&1
[ $? -eq 2 ] || fail "an unknown scene should exit 2"

mkdir -p "$work/b"
head -c 4096 /dev/urandom >"$work/b/progress.db"
cp "$work/b/progress.db" "$work/garbage"
"$bin" --headless --frames 3 --data-dir "$work/b" >"$work/out" 2>&1 || fail "a damaged save stopped the game: $(cat "$work/out")"
moved=$(ls "$work/b" | grep -c '^progress.db.corrupt-')
[ "$moved" -eq 1 ] || fail "the damaged save was not moved aside"
cmp -s "$work/garbage" "$work/b"/progress.db.corrupt-* || fail "the kept copy differs from the damaged file"
grep -q "moved it aside" "$work/b/covertake.log" || fail "the log does not say what happened"
echo "app smoke: 4 passed, 0 failed"
