#!/usr/bin/env bash
# The self-playing game as CI runs it: each policy finishes its levels and exits 0 with one summary
# line per level; perfect plays every level at share 1 and writes the shots of every stage; bad
# autoplay options exit 2.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run=(--headless --size 270x480 --fixed-dt 0.0166667 --seed 1)

"$bin" "${run[@]}" --autoplay perfect --levels 3 --shots "$work/shots" --data-dir "$work/perfect" >"$work/out" 2>&1 ||
    fail "perfect exited $?: $(tail -5 "$work/out")"
[ "$(grep -c '^level [0-9]* (index' "$work/out")" -eq 3 ] || fail "perfect did not print three level lines: $(cat "$work/out")"
[ "$(grep '^level ' "$work/out" | grep -c 'share 1,')" -eq 3 ] || fail "perfect missed share 1: $(grep '^level ' "$work/out")"
grep -q '^autoplay perfect: 3 levels completed$' "$work/out" || fail "no closing line: $(tail -3 "$work/out")"
for stage in introduction character-selection photograph verdict; do
    ls "$work/shots"/level-0001-*-"$stage".png >/dev/null 2>&1 || fail "no shot of level 1's $stage: $(ls "$work/shots")"
done
[ "$(ls "$work/shots" | grep -c verdict)" -eq 3 ] || fail "not one verdict shot per level: $(ls "$work/shots")"
head -c 8 "$work/shots"/level-0001-*-verdict.png | od -c | grep -q 'P   N   G' || fail "the verdict shot is not a PNG"

for policy in wrong random newcomer; do
    "$bin" "${run[@]}" --autoplay "$policy" --levels 2 --data-dir "$work/$policy" >"$work/out" 2>&1 ||
        fail "$policy exited $?: $(tail -5 "$work/out")"
    grep -q "^autoplay $policy: 2 levels completed$" "$work/out" || fail "$policy: $(tail -3 "$work/out")"
done
# The wrong policy picks wrong where the stage lets it: its first level (a free photograph) is not at share 1.
"$bin" "${run[@]}" --autoplay wrong --levels 1 --data-dir "$work/wrong2" >"$work/out" 2>&1
grep '^level 1 ' "$work/out" | grep -qv 'share 1,' || fail "wrong played level 1 right: $(grep '^level ' "$work/out")"

"$bin" --headless --autoplay sloppy >"$work/out" 2>&1
[ $? -eq 2 ] || fail "an unknown policy should exit 2"
grep -q "perfect, wrong, random, newcomer" "$work/out" || fail "the policies are not named: $(cat "$work/out")"
"$bin" --headless --levels 2 >"$work/out" 2>&1
[ $? -eq 2 ] || fail "--levels without --autoplay should exit 2"
echo "autoplay run: ok"
