#!/usr/bin/env bash
# `covertake --version` prints the program's name and the project's version as one line on stdout
# and exits 0 at once: no window, no save, no log.
set -u
bin=$1
expected_version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# No display and a home of its own: a run that tried to open a window or a save would show.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/data" \
    "$bin" --version >"$work/out" 2>"$work/err"
rc=$?
[ $rc -eq 0 ] || fail "--version exited $rc: $(cat "$work/out" "$work/err")"
[ "$(cat "$work/out")" = "covertake $expected_version" ] ||
    fail "--version printed '$(cat "$work/out")', expected 'covertake $expected_version'"
[ ! -s "$work/err" ] || fail "--version wrote to stderr: $(cat "$work/err")"
[ ! -e "$work/data" ] && [ ! -e "$work/home" ] || fail "--version created files: $(find "$work" -mindepth 1)"

"$bin" --help >"$work/out" 2>&1 || fail "--help exited $?"
grep -q -- "--version" "$work/out" || fail "--help does not list --version"
echo "version run: covertake $expected_version"
