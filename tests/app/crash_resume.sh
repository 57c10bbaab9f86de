#!/usr/bin/env bash
# Kills the self-playing game with SIGKILL at random moments and restarts it on the same data folder.
# After every kill: the save opens, LevelIndex and Money never go down, Money grows by no more than the
# levels completed since (plus one replay of a level whose ending was cut between its money write and
# its index write), and the outbox holds exactly one install event. Every fourth kill waits for the
# money write of an ending and kills right after it, before the level index is written.
#
# The runs' log lines make the ledger: "Paid R for level index L: money B -> A" after each payment,
# "Level index L was paid before: money M; not paid again" when a cut level ends again. From them and
# the save: no level is paid twice, every payment starts from the money the one before left (nothing
# paid unseen, nothing lost), every level below the final level index was paid, and the save holds
# the money the last payment left.
#
# Usage: crash_resume.sh COVERTAKE [KILLS=200] [SEED=1]
set -u
bin=$1
kills=${2:-200}
seed=${3:-1}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL after $done_kills kills: $*"; exit 1; }
RANDOM=$seed
data=$work/data
max_level_reward=3000  # more than any level pays with every stage right

# Reads one key into $value (0 when absent). Runs in this shell, not in $(...), so that a failure
# ends the whole run. A kill between the file's creation and its table's leaves a save without the
# table; that reads as 0 only while nothing has been saved yet.
read_int() {
    local out
    if ! out=$(sqlite3 -cmd ".timeout 2000" "$data/progress.db" "select value from ints where key='$1'" 2>&1); then
        if [[ "$out" == *"no such table: ints"* ]] && [ "$index" -eq 0 ] && [ "$money" -eq 0 ]; then
            out=0
        else
            fail "the save does not open: $out"
        fi
    fi
    value=${out:-0}
}

start() {
    "$bin" --headless --size 270x480 --fixed-dt 0.0166667 --seed $((seed + done_kills)) --autoplay random \
        --data-dir "$data" >>"$work/out" 2>&1 &
    pid=$!
}

done_kills=0
index=0
money=0
replays=0
in_ending=0
while [ "$done_kills" -lt "$kills" ]; do
    start
    if [ $((done_kills % 4)) -eq 3 ] && [ -f "$data/progress.db" ]; then
        # Inside the ending: right after the money write, before the index write.
        read_int Money; start_money=$value
        for _ in $(seq 1 400); do
            sleep 0.05
            read_int Money; [ "$value" != "$start_money" ] && break
        done
    else
        sleep "$((RANDOM % 60 / 10)).$((RANDOM % 10))"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the game exited by itself: $(tail -5 "$work/out")"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    pid=
    done_kills=$((done_kills + 1))
    [ -f "$data/progress.db" ] || continue
    read_int LevelIndex; new_index=$value
    read_int Money; new_money=$value
    [ "$new_index" -ge "$index" ] || fail "LevelIndex went down from $index to $new_index"
    [ "$new_money" -ge "$money" ] || fail "Money went down from $money to $new_money"
    levels=$((new_index - index))
    [ $((new_money - money)) -le $(((levels + 1) * max_level_reward)) ] ||
        fail "Money grew by $((new_money - money)) over $levels completed levels"
    # Paid without the index written: the ending was cut, the level plays (and may pay) again.
    if [ "$new_money" -gt "$money" ] && [ "$levels" -eq 0 ]; then replays=$((replays + 1)); fi
    index=$new_index
    money=$new_money
done

# A clean run on the same folder finishes a level and exits 0.
"$bin" --headless --size 270x480 --fixed-dt 0.0166667 --seed "$seed" --autoplay perfect --levels 1 \
    --data-dir "$data" >"$work/last" 2>&1 || fail "the clean restart exited $?: $(tail -5 "$work/last")"
read_int LevelIndex; final_index=$value
[ "$final_index" -eq $((index + 1)) ] || fail "the clean restart did not resume at level index $index (now $final_index)"
installs=$(grep -c '"event":"install"' "$data/attribution-outbox.jsonl")
[ "$installs" -eq 1 ] || fail "the outbox holds $installs install events"
read_int Money; final_money=$value

# The ledger. A kill can land between a payment's commit and its log line (microseconds): the save
# then holds money no line accounts for, and that level's next ending says it was paid before with
# that money; such a payment counts as seen there.
ledger=$(cat "$work/out" "$work/last" | awk -v final_index="$final_index" -v final_money="$final_money" '
    /Paid [0-9-]+ for level index [0-9]+: money/ {
        sub(/^.*Paid /, ""); level = $5 + 0; before = $7 + 0; after = $9 + 0
        if (level in paid) { double++; if (!first) first = "level index " level " paid twice" }
        paid[level] = 1
        if (before != money) { broken++; if (!first) first = "a payment for level index " level " started from money " before ", not " money }
        money = after
        next
    }
    /was paid before: money/ {
        sub(/^.*Level index /, ""); level = $1 + 0; m = $6 + 0
        if (!(level in paid)) {
            if (m > money) { paid[level] = 1; money = m; unseen++ }
            else { lost++; if (!first) first = "level index " level " was skipped as paid but never was" }
        } else if (m != money) { broken++; if (!first) first = "level index " level " ended again at money " m ", not " money }
        next
    }
    END {
        for (level = 0; level < final_index; ++level) if (!(level in paid)) {
            lost++; if (!first) first = "level index " level " was completed but never paid"
        }
        if (final_money != money) { broken++; if (!first) first = "the save holds money " final_money ", the last payment left " money }
        printf "%d %d %d %d %s\n", double + 0, lost + 0, broken + 0, unseen + 0, first
    }')
read -r doubles lost broken unseen why <<<"$ledger"
[ "$doubles" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$broken" -eq 0 ] ||
    fail "$doubles double payments, $lost lost rewards, $broken breaks in the money: $why"
echo "crash resume: $kills kills, level index $final_index, money $money, $replays endings cut after their money write" \
    "(replayed), 0 double payments, 0 lost rewards ($unseen payments seen only at their replay)"
