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
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "an unknown scene should be one line: $(cat -A "$work/out")"

# A screenshot that cannot be written (a full disk) fails the run, saying why.
if [ -w /dev/full ]; then
    "$bin" --headless --frames 2 --data-dir "$work/a" --screenshot /dev/full --at-frame 2 >"$work/out" 2>&1
    [ $? -eq 1 ] || fail "a screenshot to /dev/full should exit 1: $(tail -3 "$work/out")"
    grep -q "^covertake: the screenshot /dev/full was not written: .*No space left on device" "$work/out" ||
        fail "the failed screenshot gave no clear line: $(cat "$work/out")"
fi

mkdir -p "$work/b"
head -c 4096 /dev/urandom >"$work/b/progress.db"
cp "$work/b/progress.db" "$work/garbage"
"$bin" --headless --frames 3 --data-dir "$work/b" >"$work/out" 2>&1 || fail "a damaged save stopped the game: $(cat "$work/out")"
moved=$(ls "$work/b" | grep -c '^progress.db.corrupt-')
[ "$moved" -eq 1 ] || fail "the damaged save was not moved aside"
cmp -s "$work/garbage" "$work/b"/progress.db.corrupt-* || fail "the kept copy differs from the damaged file"
grep -q "moved it aside" "$work/b/covertake.log" || fail "the log does not say what happened"

# Bad paths are refused with exit 2 and the system's reason, before any window or surface opens.
touch "$work/a-file"
mkdir -p "$work/ro" && chmod 555 "$work/ro"
check_bad_path() {
    local what=$1 reason=$2
    shift 2
    "$bin" --headless --frames 1 "$@" >"$work/out" 2>&1
    local rc=$?
    [ $rc -eq 2 ] || fail "$what exited $rc, expected 2: $(cat "$work/out")"
    grep -q -e "$reason" "$work/out" || fail "$what did not name the reason '$reason': $(cat "$work/out")"
    ! grep -q "Rendering with" "$work/out" || fail "$what was refused only after the surface opened"
}
check_bad_path "a data dir under a file" "Not a directory" --data-dir "$work/a-file/data"
check_bad_path "a missing content dir" "No such file or directory" --data-dir "$work/a" --content-dir "$work/none"
check_bad_path "a content dir that is a file" "Not a directory" --data-dir "$work/a" --content-dir "$work/a-file"
check_bad_path "a screenshot in a missing folder" "No such file or directory" --data-dir "$work/a" --screenshot "$work/none/shot.png"
check_bad_path "a screenshot that is a folder" "Is a directory" --data-dir "$work/a" --screenshot "$work/ro"
mkdir -p "$work/loops" && ln -s b "$work/loops/a" && ln -s a "$work/loops/b"
long=$work/$(printf 'x%.0s' $(seq 1 5000))
shots=(--autoplay perfect --levels 1 --data-dir "$work/a" --shots)
check_bad_path "shots into a file" "Not a directory" "${shots[@]}" "$work/a-file"
check_bad_path "shots into a path too long" "File name too long" "${shots[@]}" "$long"
check_bad_path "shots into a symlink loop" "Too many levels of symbolic links" "${shots[@]}" "$work/loops/a"
check_bad_path "an at-frame beyond int" "--at-frame needs a whole number from 1 to 2147483647" --screenshot "$work/s.png" --at-frame 2147483648
if [ "$(id -u)" -ne 0 ]; then
    check_bad_path "a read-only data dir" "Permission denied" --data-dir "$work/ro"
    check_bad_path "a screenshot in a read-only folder" "Permission denied" --data-dir "$work/a" --screenshot "$work/ro/shot.png"
    check_bad_path "shots under a read-only folder" "Permission denied" "${shots[@]}" "$work/ro/shots"
elif command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$bin"; then
    # Root ignores permissions: run these two as nobody (when nobody can reach the program).
    chmod 755 "$work" && chown -R nobody "$work/ro" "$work/a"
    as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
    as_nobody "$bin" --headless --frames 1 --data-dir "$work/ro" >"$work/out" 2>&1
    [ $? -eq 2 ] && grep -q "Permission denied" "$work/out" || fail "a read-only data dir: $(cat "$work/out")"
    as_nobody "$bin" --headless --frames 1 --data-dir "$work/a" --screenshot "$work/ro/shot.png" >"$work/out" 2>&1
    [ $? -eq 2 ] && grep -q "Permission denied" "$work/out" || fail "a screenshot in a read-only folder: $(cat "$work/out")"
    as_nobody "$bin" --headless "${shots[@]}" "$work/ro/shots" >"$work/out" 2>&1
    [ $? -eq 2 ] && grep -q "Permission denied" "$work/out" || fail "shots under a read-only folder: $(cat "$work/out")"
    ! grep -q "Rendering with" "$work/out" || fail "shots under a read-only folder were refused only after the surface opened"
fi

# A scene whose content is broken says so on stderr and in the log, in one line naming the file, and
# exits 2 (like a bad argument).
mkdir -p "$work/content"
cp -r "$(dirname "$0")/../../content/." "$work/content/"
echo '{ not json' >"$work/content/roster.json"
"$bin" --headless --frames 1 --scene bench-models --content-dir "$work/content" --data-dir "$work/c" >"$work/out" 2>&1
[ $? -eq 2 ] || fail "a broken content file should exit 2: $(cat "$work/out")"
grep -q "roster.json" "$work/out" || fail "the build error does not name the file: $(cat "$work/out")"
grep -q "cannot build the scene 'bench-models'" "$work/out" || fail "the build error is not on stderr: $(cat "$work/out")"
grep -q "^\[error\] cannot build the scene 'bench-models'" "$work/c/covertake.log" || fail "the build error is not in the log"

# The log stays bounded: a full log becomes covertake.log.1 and a fresh one starts.
mkdir -p "$work/d"
head -c 1100000 /dev/zero | tr '\0' 'x' >"$work/d/covertake.log"
"$bin" --headless --frames 1 --data-dir "$work/d" >"$work/out" 2>&1 || fail "a run with a full log failed: $(cat "$work/out")"
[ "$(stat -c %s "$work/d/covertake.log.1")" -eq 1100000 ] || fail "the full log was not kept as covertake.log.1"
[ "$(stat -c %s "$work/d/covertake.log")" -lt 100000 ] || fail "the fresh log is not small"
grep -q "Exited after 1 frames" "$work/d/covertake.log" || fail "the fresh log misses the run"

# SIGTERM and SIGINT stop a run that would go on for ever, promptly, with exit 128 + the signal.
for sig in TERM INT; do
    rm -rf "$work/e"
    "$bin" --headless --scene empty --data-dir "$work/e" >"$work/out" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do grep -q "Rendering with" "$work/e/covertake.log" 2>/dev/null && break; sleep 0.1; done
    sleep 0.3
    start=$(date +%s%N)
    kill -s "$sig" "$pid"
    wait "$pid"
    rc=$?
    elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
    expected=$(( 128 + $(kill -l "$sig") ))
    [ $rc -eq $expected ] || fail "SIG$sig: exit $rc, expected $expected: $(tail -n 5 "$work/out")"
    [ $elapsed_ms -lt 5000 ] || fail "SIG$sig took ${elapsed_ms} ms to end the run"
    grep -q "Stopping on SIG$sig" "$work/e/covertake.log" || fail "SIG$sig: the log does not say why the run stopped"
done
echo "app smoke: 9 passed, 0 failed"
