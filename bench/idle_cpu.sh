#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The program's CPU use while it sits idle on its main screen in a real window, and its peak
# memory, next to a naive polling loop measured the same way. A benchmark, not a test: it prints
# figures and never fails because a machine is slow.
#
#   bench/idle_cpu.sh [QX_ATOMIK_BINARY [DATA_FOLDER]]     (default: build/qx-atomik, build/data)
#
# Each run starts Xvfb on a display of its own, the program in a fresh folder with the delivered
# data files, leaves the information screen with a key, lets the main screen settle for two
# seconds, then reads utime + stime from /proc/PID/stat before and after SECONDS_IDLE (default
# 20) seconds of idling, the same span in nanoseconds from /proc/PID/task/*/schedstat (a clock
# tick is too coarse for the target), and the peak resident set (VmHWM) from /proc/PID/status.
# The reference is `sh -c 'while :; do :; done'` over the same span. RUNS runs (default 5) go
# side by side; the medians are reported.
# The wake-ups per second (voluntary context switches of all threads over the first 10 s of the
# span) go beside the CPU figure.
# Targets: idle at most 0.02 % of one core and one wake-up a second, peak RSS below 15 MiB.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$root/build/qx-atomik}")
data=$(realpath "${2:-$root/build/data}")
runs=${RUNS:-5}
seconds=${SECONDS_IDLE:-20}
wake_seconds=10  # wake-ups are counted over the first 10 s of the span
[ "$seconds" -ge "$wake_seconds" ] || seconds=$wake_seconds
ticks_per_second=$(getconf CLK_TCK)

for tool in Xvfb xdotool awk; do
    command -v "$tool" >/dev/null || { echo "idle_cpu.sh needs $tool" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "no program at $binary (build it first)" >&2; exit 1; }

temp=$(mktemp -d "${TMPDIR:-/tmp}/qx-idle-XXXXXX")
cleanup()
{
    for pidfile in "$temp"/*.pid; do
        [ -e "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$temp"
}
trap cleanup EXIT
trap 'exit 2' INT TERM

# CPU time (utime + stime, all threads) of a process in clock ticks, and the same from the
# scheduler's statistics in nanoseconds (finer than a tick, which is 0.05 % of a core over 20 s).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
# Voluntary context switches of all threads: each one is a wake-up after a sleep.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { s += $2 } END { print s + 0 }'; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
now_ns() { date +%s%N; }

# "CPU % from ticks, CPU % from nanoseconds, peak KiB, wake-ups per second" of one span; the
# wake-ups ($5) are counted over the first $wake_seconds of it.
measure()
{
    awk -v ticks="$1" -v cpu="$2" -v span="$3" -v peak="$4" -v wakes="$5" -v ws="$wake_seconds" -v t="$ticks_per_second" \
        'BEGIN { printf "%.3f %.4f %d %.1f\n", 100 * ticks / t / (span / 1e9), 100 * cpu / span, peak, wakes / ws }'
}

# One run of the program; writes "CPU_PERCENT PEAK_KIB" to $temp/program-N.
program_run()
{
    local n=$1 folder=$temp/work-$n
    mkdir -p "$folder"
    cp "$data"/* "$folder"/ 2>/dev/null
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$temp/display-$n" >/dev/null 2>&1 &
    echo $! >"$temp/xvfb-$n.pid"
    for _ in $(seq 100); do
        [ -s "$temp/display-$n" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(tr -d '[:space:]' <"$temp/display-$n")"
    (cd "$folder" && exec "$binary") >/dev/null 2>&1 &
    local pid=$!
    echo "$pid" >"$temp/program-$n.pid"
    for _ in $(seq 100); do
        xdotool search --name '^QX-ATOMIK' >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 0.5
    xdotool mousemove 512 384 key space  # the pointer over the window, so the key goes there
    sleep 2
    local start_ticks start_cpu start_ns end_ticks end_cpu end_ns peak start_switches wakes
    start_ticks=$(cpu_ticks "$pid") start_cpu=$(cpu_ns "$pid") start_ns=$(now_ns) start_switches=$(switches "$pid")
    sleep "$wake_seconds"
    wakes=$(($(switches "$pid") - start_switches))
    sleep "$((seconds - wake_seconds))"
    end_ticks=$(cpu_ticks "$pid") end_cpu=$(cpu_ns "$pid") end_ns=$(now_ns)
    peak=$(peak_kib "$pid")
    if [ -z "$start_ticks" ] || [ -z "$end_ticks" ]; then
        echo "run $n: the program ended early" >&2
        echo "nan nan nan nan" >"$temp/program-$n"
    else
        measure "$((end_ticks - start_ticks))" "$((end_cpu - start_cpu))" "$((end_ns - start_ns))" "$peak" "$wakes" >"$temp/program-$n"
    fi
    kill -KILL "$pid" 2>/dev/null; kill "$(cat "$temp/xvfb-$n.pid")" 2>/dev/null
}

# One run of the naive polling loop; writes "CPU_PERCENT PEAK_KIB" to $temp/reference-N.
reference_run()
{
    local n=$1
    sh -c 'while :; do :; done' &
    local pid=$!
    echo "$pid" >"$temp/reference-$n.pid"
    sleep 2.5
    local start_ticks start_cpu start_ns end_ticks end_cpu end_ns peak
    start_ticks=$(cpu_ticks "$pid") start_cpu=$(cpu_ns "$pid") start_ns=$(now_ns)
    sleep "$seconds"
    end_ticks=$(cpu_ticks "$pid") end_cpu=$(cpu_ns "$pid") end_ns=$(now_ns)
    peak=$(peak_kib "$pid")
    kill "$pid" 2>/dev/null
    measure "$((end_ticks - start_ticks))" "$((end_cpu - start_cpu))" "$((end_ns - start_ns))" "$peak" 0 >"$temp/reference-$n"
}

echo "Idle on the main screen: $runs runs of $seconds s side by side ($(nproc) cores), CPU from /proc/PID/stat at $ticks_per_second ticks/s" >&2
for n in $(seq "$runs"); do
    program_run "$n" &
    reference_run "$n" &
done
wait

median()
{
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "nan" } else if (NR % 2) { print v[(NR + 1) / 2] } else { print (v[NR / 2] + v[NR / 2 + 1]) / 2 } }'
}

column() { for n in $(seq "$runs"); do cut -d' ' -f"$2" "$temp/$1-$n"; done | median; }
format='%-7s %10s %12s %10s %13s %12s %10s %8s\n'
printf "$format" run "CPU %" "CPU % (ns)" "peak KiB" "ref. CPU %" "ref. (ns)" "ref. KiB" "wake/s"
for n in $(seq "$runs"); do
    read -r cpu cpu_fine kib wake <"$temp/program-$n"
    read -r reference reference_fine reference_kib _ <"$temp/reference-$n"
    printf "$format" "$n" "$cpu" "$cpu_fine" "$kib" "$reference" "$reference_fine" "$reference_kib" "$wake"
done
printf "$format" median "$(column program 1)" "$(column program 2)" "$(column program 3)" \
    "$(column reference 1)" "$(column reference 2)" "$(column reference 3)" "$(column program 4)"
echo
awk -v c="$(column program 1)" -v f="$(column program 2)" -v k="$(column program 3)" -v w="$(column program 4)" 'BEGIN {
    printf "idle CPU  %.3f %% of one core from /proc/PID/stat (%.4f %% from the scheduler)   target <= 0.02 %%   %s\n", c, f, (f <= 0.02 && c <= 0.02 ? "met" : "missed")
    printf "wake-ups  %.1f per second (voluntary context switches, all threads)   target <= 1   %s\n", w, (w <= 1 ? "met" : "missed")
    printf "peak RSS  %.1f MiB   target < 15 MiB   %s\n", k / 1024, (k < 15 * 1024 ? "met" : "missed")
}'
echo "(one clock tick over $seconds s is $(awk -v t="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.3f", 100 / t / s }') % of a core)"
