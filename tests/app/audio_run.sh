#!/usr/bin/env bash
# The game's sound as a player's machine meets it: with no sound device the game says so once in its
# log, plays silent and exits 0; a recording is a WAV file as long as the frames run; a recording
# path that cannot be written is refused before the run; a broken sounds file is refused naming it.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run=(--headless --size 270x480 --fixed-dt 0.0166667 --seed 1)

SDL_AUDIODRIVER=no-such-driver "$bin" "${run[@]}" --audio-device --frames 120 --data-dir "$work/silent" >"$work/out" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "a run without a sound device exited $rc: $(tail -n 5 "$work/out")"
[ "$(grep -c 'no sound device' "$work/silent/covertake.log")" -eq 1 ] || fail "the missing device is not logged once: $(grep -i audio "$work/silent/covertake.log")"
grep -q '^\[error\]' "$work/silent/covertake.log" && fail "the silent run logged errors: $(grep '^\[error\]' "$work/silent/covertake.log" | head -n 3)"

"$bin" "${run[@]}" --frames 120 --audio-out "$work/a.wav" --data-dir "$work/rec" >"$work/out" 2>&1 || fail "a recorded run failed: $(tail -n 5 "$work/out")"
# 120 frames of 1/60 s at 48 kHz, 16-bit stereo, after a 44-byte header.
size=$(stat -c %s "$work/a.wav")
[ $((size > 44 + 4 * 95990 && size < 44 + 4 * 96010)) -eq 1 ] || fail "the recording holds $size bytes"
head -c 4 "$work/a.wav" | grep -q RIFF || fail "the recording is not a WAV file"

"$bin" "${run[@]}" --frames 5 --audio-out "$work/no/such/folder/a.wav" --data-dir "$work/bad" >"$work/out" 2>&1
[ $? -eq 2 ] || fail "an unwritable recording path should exit 2"
grep -q "cannot write the sound recording" "$work/out" || fail "the refusal does not name the recording: $(cat "$work/out")"

mkdir -p "$work/content"
cp -r "$(dirname "$0")/../../content/." "$work/content/"
sed -i 's/"volume": 0.8, "voices": 2/"volume": 8, "voices": 2/' "$work/content/sounds.json"
"$bin" "${run[@]}" --frames 5 --content-dir "$work/content" --data-dir "$work/broken" >"$work/out" 2>&1
[ $? -eq 2 ] || fail "a broken sounds file should exit 2: $(tail -n 3 "$work/out")"
grep -q "sounds.json: sounds\[1\] ('tap'): volume must be from 0 to 1" "$work/out" || fail "the refusal does not name the entry: $(cat "$work/out")"
echo "audio run: ok"
