#!/usr/bin/env bash
# Runs one showcase scene headless for 120 frames the way CI does: it must exit 0 and write no error
# line to its log. With --list-matches SCENE..., checks instead that the program's scene list is
# exactly the scenes given (so a new scene cannot miss its run).
set -u
bin=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if [ "${1:-}" = "--list-matches" ]; then
    shift
    listed=$("$bin" --help | sed -n 's/^Scenes://p' | tr ' ' '\n' | grep -v '^$' | sort | tr '\n' ' ')
    expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$listed" = "$expected" ] || fail "the program lists the scenes '$listed', the tests run '$expected'"
    echo "scene list: ${listed}"
    exit 0
fi

scene=$1
"$bin" --headless --scene "$scene" --frames 120 --data-dir "$work/data" >"$work/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "--scene $scene exited $rc: $(tail -n 20 "$work/out")"
[ -f "$work/data/covertake.log" ] || fail "--scene $scene wrote no log"
if grep -q '^\[error\]' "$work/data/covertake.log"; then
    fail "--scene $scene logged errors: $(grep '^\[error\]' "$work/data/covertake.log" | head -n 5)"
fi
grep -q "Exited after 120 frames" "$work/data/covertake.log" || fail "--scene $scene did not run 120 frames"
echo "scene $scene: 120 frames, no errors"
