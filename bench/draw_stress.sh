#!/bin/bash
# Concurrent slide drawing under load: a generated 120-slide 16:9 deck drawn at once
# by several processes, each drawing it as imports (640x359 BMP pictures through
# exportSlides) and conversions (1280x720 PNG frames, the show's frames path) on
# threads of its own, optionally beside busy loops on the cores; RUNS times.
# It goes through the renderer's public entry points only (tests/marionel/draw_stress.cpp),
# so it measures whatever draws the pictures: threads in the caller or drawing processes.
#
# Usage: bench/draw_stress.sh [build folder] [runs]   (default: build, 10)
#   PROCESSES=4     stress processes at once in each run
#   IMPORTS=1       imports per process
#   CONVERSIONS=1   conversions per process
#   BUSY=0          busy loops beside them for the whole time (e.g. BUSY=$(nproc))
#   SLIDES=120      slides of the deck
#   KEEP=<folder>   keep every process's output, log and core dump there (core dumps
#                   are on only then; see /proc/sys/kernel/core_pattern)
#   PRELOAD=<lib>   LD_PRELOAD for the stress processes (and their children), not the first
#                   open: e.g. $BUILD/tests/liblatesemaphore.so (target latesemaphore), which
#                   widens the window of Qt's late semaphore write so drawing dies often
#
# Prints a line per run, then the totals as plain lines:
#   processes died N      stress processes that ended by a signal (each also as "by SIGxxx n")
#   failed drawings N     drawings that returned false in processes that lived
#   drawing processes died N
#                         lines saying "ended with signal" in the processes' output and logs
#                         (TMPDIR/*.log): a drawing process that died, retried or not
#   stack smashing N      processes whose error output says "stack smashing detected"
# Ends 0 even when processes died: it counts, it does not judge.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build}")
RUNS=${2:-10}
PROCESSES=${PROCESSES:-4}
IMPORTS=${IMPORTS:-1}
CONVERSIONS=${CONVERSIONS:-1}
BUSY=${BUSY:-0}
SLIDES=${SLIDES:-120}
KEEP=${KEEP:-}
PRELOAD=${PRELOAD:-}
cmake --build "$BUILD" --target draw_stress marionelhost marioneldraw runtime_data -j "$(nproc)" >/dev/null || exit 1

export QT_QPA_PLATFORM=offscreen
export VORPANE_BIN_DIR="$BUILD/bin" VORPANE_BUILD_DIR="$BUILD" VORPANE_APP_DIR="$BUILD/bin"
if [[ -n $KEEP ]]; then
    mkdir -p "$KEEP"
    work=$(mktemp -d "$(realpath "$KEEP")/draw-stress-XXXXXX")
    ulimit -c unlimited
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/draw-stress-XXXXXX")
    ulimit -c 0
fi
busy=()
cleanup() {
    ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null
    [[ -z $KEEP ]] && rm -rf "$work"
}
trap cleanup EXIT
export VORPANE_RENDER_CACHE="$work/render-cache"

deck=$("$BUILD/tests/draw_stress" deck "$SLIDES" 2>/dev/null | tail -1)
[[ -f $deck ]] || { echo "the deck could not be made" >&2; exit 1; }
# One open first, so every stress process opens the deck from the cache.
if ! (cd "$work" && TMPDIR="$work" "$BUILD/tests/draw_stress" draw "$deck" "$work/warm" 0 0 >/dev/null 2>"$work/warm.err"); then
    echo "the deck could not be opened:" >&2
    cat "$work/warm.err" "$work"/vorpane-*/*.log >&2
    exit 1
fi

for _ in $(seq 1 "$BUSY"); do
    (while :; do :; done) &
    busy+=($!)
done

echo "deck: $SLIDES slides 16:9; $PROCESSES processes x ($IMPORTS imports + $CONVERSIONS conversions); busy loops $BUSY; $(nproc) cores; $RUNS runs${PRELOAD:+; preload $PRELOAD}"
total_processes=0 total_died=0 total_drawings=0 total_failed=0 total_children=0 total_smashing=0
declare -A by_signal
for run in $(seq 1 "$RUNS"); do
    pids=()
    start=$(date +%s%N)
    for p in $(seq 1 "$PROCESSES"); do
        dir="$work/run-$run/process-$p"
        mkdir -p "$dir/tmp"
        (cd "$dir" && exec env TMPDIR="$dir/tmp" ${PRELOAD:+LD_PRELOAD="$PRELOAD"} "$BUILD/tests/draw_stress" draw "$deck" "$dir/pictures" \
            "$IMPORTS" "$CONVERSIONS" > "$dir/out" 2> "$dir/err") &
        pids+=($!)
    done
    died=0 failed=0 children=0 smashing=0 signals=""
    for p in $(seq 1 "$PROCESSES"); do
        dir="$work/run-$run/process-$p"
        wait "${pids[$((p - 1))]}"
        status=$?
        if ((status > 128)); then
            name=$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))
            died=$((died + 1)); signals+=" SIG$name"
            by_signal[SIG$name]=$(( ${by_signal[SIG$name]:-0} + 1 ))
        else
            n=$(awk '/^failed drawings / { print $3 }' "$dir/out")
            # a process that ended on its own without its figures failed all its drawings
            failed=$((failed + ${n:-$((IMPORTS + CONVERSIONS))}))
        fi
        c=$(cat "$dir/out" "$dir/err" "$dir"/tmp/*.log 2>/dev/null | grep -ci "ended with signal")
        children=$((children + c))
        grep -q "stack smashing detected" "$dir/err" && smashing=$((smashing + 1))
        rm -rf "$dir/pictures"
    done
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "run $run: $ms ms, processes died $died${signals:+ (${signals# })}, failed drawings $failed, drawing processes died $children"
    total_processes=$((total_processes + PROCESSES))
    total_died=$((total_died + died)); total_failed=$((total_failed + failed))
    total_children=$((total_children + children)); total_smashing=$((total_smashing + smashing))
    total_drawings=$((total_drawings + PROCESSES * (IMPORTS + CONVERSIONS)))
done

echo
echo "runs $RUNS"
echo "processes $total_processes"
echo "processes died $total_died"
for s in "${!by_signal[@]}"; do echo "  by $s ${by_signal[$s]}"; done
echo "drawings $total_drawings"
echo "failed drawings $total_failed"
echo "drawing processes died $total_children"
echo "stack smashing $total_smashing"
[[ -n $KEEP ]] && echo "kept in $work"
exit 0
