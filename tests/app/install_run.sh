#!/usr/bin/env bash
# Installs the game into a fresh prefix and runs the installed program from another folder: it must
# find its content beside itself (<prefix>/share/covertake/content), not in the source tree.
set -u
cmake_command=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cmake_command" --install "$build_dir" --prefix "$work/prefix" >"$work/install.out" 2>&1 ||
    fail "cmake --install failed: $(tail -n 20 "$work/install.out")"
program="$work/prefix/bin/covertake"
[ -x "$program" ] || fail "no program at $program"
[ -f "$work/prefix/share/covertake/content/roster.json" ] || fail "the content was not installed"

mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || fail "cannot enter $work/elsewhere"
"$program" --headless --scene bench-models --frames 5 --data-dir "$work/data" >"$work/out" 2>&1 ||
    fail "the installed program exited $?: $(tail -n 20 "$work/out")"
grep -q "Content from $work/prefix/share/covertake/content" "$work/data/covertake.log" ||
    fail "the installed program did not read its installed content: $(grep 'Content from' "$work/data/covertake.log")"
grep -q "Exited after 5 frames" "$work/data/covertake.log" || fail "the installed program did not run its frames"
! grep -q '^\[error\]' "$work/data/covertake.log" || fail "errors in the log: $(grep '^\[error\]' "$work/data/covertake.log")"
echo "install run: installed, found its content, ran 5 frames"
