#!/bin/bash
# Runs the whole suite again and again beside as many busy processes as the
# machine has cores, so that a test which loses a race to a busy machine shows
# up here rather than now and then in someone's make test.
#
#   scripts/loaded-suite.sh [build folder]
#
# RUNS (5) runs at each -j of JOBS (the core count, then twice it), one after
# the other; the suite must have been built (make build). BUSY sets the number
# of busy processes. Each run's output and the load average go to
# <build>/loaded-suite/; the script prints a line per run and ends 1 when any
# run failed.
set -u

BUILD=$(realpath "${1:-build}") || exit 2
CORES=$(nproc)
RUNS=${RUNS:-5}
JOBS=${JOBS:-"$CORES $((2 * CORES))"}
BUSY=${BUSY:-$CORES}
OUT=$BUILD/loaded-suite

if [ ! -f "$BUILD/CTestTestfile.cmake" ]; then
    echo "loaded-suite: $BUILD holds no built suite; run make build first" >&2
    exit 2
fi
rm -rf "$OUT"
mkdir -p "$OUT"

pids=()
suite=
stopAll() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    # The run has a process group of its own, so the tests and their X
    # servers go with ctest rather than run on unowned. A test's stopped
    # helper is woken to take the signal; whatever is left half a minute
    # later (a child the signal caught inside fork can hang in its handler)
    # is killed.
    if [ -n "$suite" ]; then
        kill -TERM -- "-$suite" 2>/dev/null
        kill -CONT -- "-$suite" 2>/dev/null
        wait "$suite" 2>/dev/null
        for _ in $(seq 30); do
            kill -0 -- "-$suite" 2>/dev/null || break
            sleep 1
        done
        kill -KILL -- "-$suite" 2>/dev/null
    fi
    wait 2>/dev/null
}
trap stopAll EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq "$BUSY"); do
    ( while :; do :; done ) &
    pids+=($!)
done
( while :; do echo "$(date +%T) $(cut -d' ' -f1-3 /proc/loadavg)"; sleep 30; done ) >"$OUT/loadavg.txt" &
pids+=($!)

echo "loaded-suite: $BUSY busy processes on $CORES cores; $RUNS runs at each -j of: $JOBS"
failed=0
k=0
for j in $JOBS; do
    for _ in $(seq "$RUNS"); do
        k=$((k + 1))
        log=$OUT/run-$k.log
        start=$(date +%s)
        # Waited for in the background, so an interrupt is acted on at once.
        (cd "$BUILD" && QT_QPA_PLATFORM=offscreen exec setsid ctest -j "$j" --output-on-failure) >"$log" 2>&1 &
        suite=$!
        wait "$suite"
        rc=$?
        suite=
        summary=$(grep -E 'tests passed' "$log")
        [ $rc -eq 0 ] || failed=$((failed + 1))
        echo "run $k: -j$j, $(($(date +%s) - start)) s, ${summary:-no summary (rc $rc)}"
        [ $rc -eq 0 ] || sed -n '/The following tests FAILED/,$p' "$log"
    done
done
echo "loaded-suite: $((k - failed)) of $k runs passed; logs and load average in $OUT"
[ $failed -eq 0 ]
