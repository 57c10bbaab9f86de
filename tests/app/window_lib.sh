# Helpers for the tests that run the game in a real window: a virtual X server with a window manager
# of its own, the game started on it, real X events through xdotool, window screenshots.
# Sourced by tests/app/window_*.sh; they set `bin` and `work` first and call start_display.

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

window_pids=()
stop_all() {
    for pid in "${window_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${window_pids[@]}"; do wait "$pid" 2>/dev/null; done
}

# Starts Xvfb on a free display and openbox on it; skips the test (exit 77) when either cannot start.
start_display() {
    local tool
    for tool in Xvfb openbox xdotool xprop xwininfo xmessage import sqlite3 python3; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
    done
    : >"$work/display"
    Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
    window_pids+=($!)
    local _
    for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || skip "no X server could start here: $(tail -n 3 "$work/xvfb.log")"
    export DISPLAY=":$(tr -d '\n' <"$work/display")"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    window_pids+=($!)
    for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || skip "the window manager did not start: $(tail -n 3 "$work/openbox.log")"
}

# Starts the game in a window with the data folder $1 and further options; sets game_pid and wid
# once the window is up and the frame loop has settled its pacing.
start_game() {
    local data=$1
    shift
    game_data=$data
    env -u SDL_VIDEODRIVER "$bin" --data-dir "$data" "$@" >"$work/game.out" 2>&1 &
    game_pid=$!
    window_pids+=("$game_pid")
    wid=$(timeout 20 xdotool search --sync --all --pid "$game_pid" --name '^Covertake$' | head -n 1)
    [ -n "$wid" ] || fail "no window named Covertake appeared: $(tail -n 5 "$work/game.out")"
    wait_log "$data" "Pacing: .*(limiter|waits|uncapped)" 20
    xdotool windowmove --sync "$wid" 0 0 >/dev/null 2>&1
}

# Waits up to $3 seconds for a line of the game's log matching the pattern $2.
wait_log() {
    local data=$1 pattern=$2 seconds=$3 _
    for _ in $(seq 1 $((seconds * 10))); do
        grep -Eq "$pattern" "$data/covertake.log" 2>/dev/null && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its log said '$pattern': $(tail -n 5 "$work/game.out")"
        sleep 0.1
    done
    fail "the log did not say '$pattern' within $seconds s: $(tail -n 5 "$data/covertake.log")"
}

# The game pauses when its window loses the focus; this closes the pause menu (Escape) when it shows.
resume_game() {
    local data_log="$game_data/covertake.log" _
    [ "$(grep -E '^\[debug\] (Paused|Resumed)$' "$data_log" 2>/dev/null | tail -n 1)" = "[debug] Paused" ] || return 0
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1
    xdotool key Escape
    for _ in $(seq 1 50); do
        [ "$(grep -E '^\[debug\] (Paused|Resumed)$' "$data_log" | tail -n 1)" = "[debug] Resumed" ] && return 0
        sleep 0.1
    done
    fail "Escape did not close the pause menu"
}

# Ends the game the way a player does: Escape opens the pause menu, a click on its Quit ends the
# run; the game must be gone within a second of the click, with exit 0. A sanitizer build gets three:
# its leak check walks the whole heap at exit.
quit_game() {
    local limit_ms=1000 _
    ldd "$bin" 2>/dev/null | grep -q libasan && limit_ms=3000
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1
    local data_log="$game_data/covertake.log"
    # A window that was hidden shows the menu already (the game pauses when hidden).
    if [ "$(grep -E '^\[debug\] (Paused|Resumed)$' "$data_log" 2>/dev/null | tail -n 1)" != "[debug] Paused" ]; then
        local paused_before
        paused_before=$(grep -c "Paused" "$data_log" 2>/dev/null)
        xdotool key Escape
        for _ in $(seq 1 50); do
            [ "$(grep -c "Paused" "$data_log" 2>/dev/null)" -gt "${paused_before:-0}" ] && break
            kill -0 "$game_pid" 2>/dev/null || fail "Escape ended the game instead of opening the pause menu"
            sleep 0.1
        done
    fi
    # Quit sits 435 reference units below the window's centre; the canvas fits 1080x1920 into the window.
    local size w h
    size=$(window_size)
    w=${size%x*}
    h=${size#*x}
    local x y
    x=$((w / 2))
    y=$(python3 -c "w, h = $w, $h; s = min(w / 1080, h / 1920); print(int(h / 2 + 435 * s))")
    local start=$(date +%s%N)
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    for _ in $(seq 1 $((limit_ms / 50))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
    local elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
    if kill -0 "$game_pid" 2>/dev/null; then
        kill "$game_pid"
        wait "$game_pid"
        fail "Quit on the pause menu did not end the game within $limit_ms ms"
    fi
    wait "$game_pid"
    local rc=$?
    [ $rc -eq 0 ] || fail "the game exited $rc after Quit: $(tail -n 5 "$work/game.out")"
    echo "quit in ${elapsed_ms} ms"
}

# Ends the game with SIGTERM without touching its window (which may be minimised); exit 143.
stop_game() {
    kill -TERM "$game_pid"
    wait "$game_pid"
    local rc=$?
    [ $rc -eq 143 ] || fail "the game exited $rc on SIGTERM, expected 143: $(tail -n 5 "$work/game.out")"
}

# The window's picture as a PPM file $1.
window_shot() {
    import -window "$wid" -depth 8 "ppm:$1" 2>>"$work/import.log" || fail "import could not take a screenshot of the window"
}

# The window's size as "WxH".
window_size() {
    xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# Resizes the window and waits (up to 5 s) until the X server has the size.
resize_window() {
    local size=$1 _
    xdotool windowsize --sync "$wid" "${size%x*}" "${size#*x}" >/dev/null 2>&1
    for _ in $(seq 1 50); do [ "$(window_size)" = "$size" ] && return 0; sleep 0.1; done
    fail "the window did not take the size $size (it is $(window_size))"
}

# The frame-rate line the game logs at exit, as "frames seconds per-second".
frame_figures() {
    sed -nE 's/.*Frames: ([0-9]+) in the last ([0-9.]+) s, ([0-9.]+) a second.*/\1 \2 \3/p' "$1/covertake.log" | tail -n 1
}

# Checks on window screenshots (PPM files):
#   picture filled A           A is a picture: hardly any black, more than a few colours
#   picture same A B           A and B show the same picture
#   picture unstretched P L    L (landscape) shows P (portrait) scaled evenly and centred, closer to
#                              that than to P stretched over the whole of L
# Prints what it measured; exits non-zero when the check fails.
picture() {
    python3 - "$@" <<'PY'
import sys

def load(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P6' or int(fields[3]) != 255:
        sys.exit(f'{path}: not an 8-bit PPM')
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]

def mean(img, x, y, r):
    # The mean colour of the box of radius r around (x, y), clamped to the picture.
    w, h, px = img
    x0, x1 = max(0, int(x - r)), min(w - 1, int(x + r))
    y0, y1 = max(0, int(y - r)), min(h - 1, int(y + r))
    total, n = [0, 0, 0], 0
    for yy in range(y0, y1 + 1):
        row = yy * w * 3
        for xx in range(x0, x1 + 1):
            i = row + xx * 3
            total[0] += px[i]; total[1] += px[i + 1]; total[2] += px[i + 2]
            n += 1
    return [t / n for t in total]

GRID = 48

def difference(a, b, place_b):
    # Mean absolute channel difference over a grid on a, with b sampled where place_b puts each point.
    diff = 0.0
    for gy in range(GRID):
        for gx in range(GRID):
            u, v = (gx + 0.5) / GRID, (gy + 0.5) / GRID
            ca = mean(a, u * a[0], v * a[1], 2)
            bx, by, br = place_b(u, v)
            cb = mean(b, bx, by, br)
            diff += sum(abs(p - q) for p, q in zip(ca, cb)) / 3
    return diff / (GRID * GRID)

check, paths = sys.argv[1], sys.argv[2:]
images = [load(p) for p in paths]
if check == 'filled':
    w, h, px = images[0]
    black = sum(1 for i in range(0, len(px), 3 * 7) if max(px[i], px[i + 1], px[i + 2]) < 10)
    share = black / (len(px) / (3 * 7))
    colours = {tuple(px[i:i + 3]) for i in range(0, len(px), 3 * 101)}
    print(f'{w}x{h}: {share:.1%} black, {len(colours)} colours sampled')
    sys.exit(0 if share < 0.005 and len(colours) > 20 else 1)
if check == 'same':
    a, b = images
    if a[:2] != b[:2]:
        sys.exit(f'sizes differ: {a[0]}x{a[1]} and {b[0]}x{b[1]}')
    d = difference(a, b, lambda u, v: (u * b[0], v * b[1], 2))
    print(f'mean difference {d:.1f}')
    sys.exit(0 if d < 6 else 1)
if check == 'unstretched':
    p, l = images
    s = l[1] / p[1]
    even = difference(p, l, lambda u, v: (l[0] / 2 + (u - 0.5) * p[0] * s, v * l[1], 2 * s))
    stretched = difference(p, l, lambda u, v: (u * l[0], v * l[1], 2 * s))
    print(f'evenly scaled: mean difference {even:.1f}; stretched: {stretched:.1f}')
    sys.exit(0 if even < 12 and even * 2 < stretched else 1)
sys.exit(f'unknown check {check}')
PY
}
