#!/usr/bin/env bash
# covertake --export-covers DIR: after two levels that kept their covers, every cover goes into a
# fresh folder and the run exits 0; a missing folder, a file and (not as root) a read-only folder are
# refused with one line and exit 2; --no-covers keeps nothing; a full disk (a file size limit of
# 200 KiB, below one cover) is logged once and the game plays on.
set -u
bin=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run=(--headless --size 270x480 --fixed-dt 0.0166667 --seed 1 --autoplay perfect --levels 2)

"$bin" "${run[@]}" --data-dir "$work/data" >"$work/out" 2>&1 || fail "the game exited $?: $(tail -5 "$work/out")"
[ "$(wc -l <"$work/data/covers/index.jsonl")" -eq 2 ] || fail "two levels did not keep two covers"

mkdir "$work/fresh"
"$bin" --data-dir "$work/data" --export-covers "$work/fresh" >"$work/out" 2>&1 || fail "the export exited $?: $(cat "$work/out")"
grep -q "^Exported 2 covers to " "$work/out" || fail "the export does not say what it did: $(cat "$work/out")"
for level in 1 2; do
    cmp -s "$work/data/covers/level-000$level.png" "$work/fresh/Covertake cover – level $level.png" ||
        fail "level $level's cover is not in the folder: $(ls "$work/fresh")"
done

check_refused() {
    local what=$1 reason=$2
    shift 2
    "$@" >"$work/out" 2>&1
    local rc=$?
    [ $rc -eq 2 ] || fail "$what: exit $rc, not 2: $(cat "$work/out")"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$what: not one line: $(cat "$work/out")"
    grep -q "$reason" "$work/out" || fail "$what: no reason '$reason': $(cat "$work/out")"
}
check_refused "a missing folder" "No such file or directory" "$bin" --data-dir "$work/data" --export-covers "$work/missing"
[ ! -e "$work/missing" ] || fail "the export made the missing folder"
touch "$work/a-file"
check_refused "a file" "Not a directory" "$bin" --data-dir "$work/data" --export-covers "$work/a-file"
mkdir "$work/ro" && chmod 555 "$work/ro"
if [ "$(id -u)" -ne 0 ]; then
    check_refused "a read-only folder" "Permission denied" "$bin" --data-dir "$work/data" --export-covers "$work/ro"
elif command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$bin"; then
    chmod 755 "$work" && chown -R nobody "$work/data"
    check_refused "a read-only folder" "Permission denied" \
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$bin" --data-dir "$work/data" --export-covers "$work/ro"
fi
[ -z "$(ls -A "$work/ro")" ] || fail "something was written into the read-only folder"

"$bin" "${run[@]}" --levels 1 --no-covers --data-dir "$work/off" >"$work/out" 2>&1 || fail "--no-covers exited $?"
[ ! -e "$work/off/covers" ] || fail "--no-covers kept a cover"
(trap '' XFSZ; ulimit -f 200; exec "$bin" "${run[@]}" --levels 3 --data-dir "$work/full") >"$work/out" 2>&1 ||
    fail "a full disk stopped the game: $(tail -5 "$work/out")"
[ "$(grep -c 'The disk is full' "$work/out")" -eq 1 ] || fail "the full disk is not logged once: $(grep -i cover "$work/out")"
grep -q "^autoplay perfect: 3 levels completed$" "$work/out" || fail "the game did not go on: $(tail -3 "$work/out")"
echo "export covers: ok"
