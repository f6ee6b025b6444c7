#!/bin/bash
# The whole road of one presentation through the task list and the real engine,
# beside the plain baseline (/work/shared/bench/baseline.sh by default) in the
# same run: a generated deck (12 slides of 3 s unless told, no hidden slides) to 1280x720
# H.264 + AAC with looped music. One untimed warm-up each, then RUNS
# alternating timed runs of each; prints both medians, their ratio, where the
# road's time goes and the peak memory of each whole process tree.
#
# Usage: bench/road_bench.sh [build folder] [runs]   (default: build, 3)
#        SLIDES=60 SECONDS_PER_SLIDE=1 bench/road_bench.sh   the 60 x 1 s case
#        VERAZ=1 bench/road_bench.sh   the road through Veraz Avorava (the import's pictures to a video)
#        BASELINE=/path/to/baseline.sh overrides the baseline script.
# Prints figures only; it never fails on a slow machine.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build}")
RUNS=${2:-3}
SLIDES=${SLIDES:-12}
PER_SLIDE=${SECONDS_PER_SLIDE:-3}
BASELINE=${BASELINE:-/work/shared/bench/baseline.sh}
[[ -x $BASELINE || -f $BASELINE ]] || { echo "baseline script not found: $BASELINE" >&2; exit 1; }
cmake --build "$BUILD" --target road_bench tranzo sonmerge pixweave zominfo marionelhost marioneldraw runtime_data \
    -j "$(nproc)" >/dev/null

export QT_QPA_PLATFORM=offscreen
export VORPANE_BIN_DIR="$BUILD/bin" VORPANE_BUILD_DIR="$BUILD"
work=$(mktemp -d "${TMPDIR:-/tmp}/road-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The road keeps its LibreOffice profile between runs, as the baseline does,
# but never its rendered presentations.
export VORPANE_RENDER_CACHE="$work/render-cache"

deck=$("$BUILD/tests/road_bench" deck "$SLIDES" "$PER_SLIDE" 2>/dev/null | tail -1)
[[ -f $deck ]] || { echo "the deck could not be made" >&2; exit 1; }
# music shorter than the show, so it loops
ffmpeg -v error -nostdin -y -f lavfi -i "anoisesrc=d=10:c=pink:a=0.1:r=44100" -f lavfi -i "sine=f=440:d=10:r=44100" \
    -filter_complex amix=inputs=2 -ac 2 "$work/music.mp3"
durations=$(printf "$PER_SLIDE,%.0s" $(seq 1 "$SLIDES")); durations=${durations%,}

# Runs a command, sampling the summed resident memory of its process tree
# every 50 ms. Sets ms, peak_kb; the command's output goes to $work/out.
measure() {
    local start end pid
    start=$(date +%s%N)
    "$@" > "$work/out" 2> "$work/err" &
    pid=$!
    peak_kb=0
    while kill -0 "$pid" 2>/dev/null; do
        local sum
        sum=$(ps -e -o pid=,ppid=,rss= | awk -v root="$pid" '
            { parent[$1] = $2; rss[$1] = $3 }
            END { for (p in parent) { q = p; while (q != "" && q != 0 && q != root) q = parent[q];
                                      if (q == root) total += rss[p] } print total + 0 }')
        (( sum > peak_kb )) && peak_kb=$sum
        sleep 0.05
    done
    wait "$pid" || { echo "failed: $*" >&2; cat "$work/err" >&2; return 1; }
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
}

road() {
    rm -rf "$VORPANE_RENDER_CACHE/entries"
    measure "$BUILD/tests/road_bench" "$mode" "$deck" "$work/music.mp3"
}
baseline() {
    rm -f "$work/base/baseline.mp4"
    measure bash "$BASELINE" "$deck" "$work/base" "$work/music.mp3" "$durations"
}

mode=road
[[ -n ${VERAZ:-} ]] && mode=quick
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "deck: $SLIDES slides of $PER_SLIDE s; 1280x720 H.264 + AAC, music looped; $(nproc) threads; $RUNS runs each${VERAZ:+; the road through Veraz Avorava}"
road; baseline    # warm-up: LibreOffice profiles, the baseline's renderer build
declare -a road_ms base_ms road_peak base_peak
declare -A phase
for name in start import drawing mix encode merge quick; do phase[$name]=""; done
for i in $(seq 1 "$RUNS"); do
    road
    road_ms+=("$ms"); road_peak+=("$peak_kb")
    while read -r name value; do
        [[ -n ${phase[$name]+x} ]] && phase[$name]+=" $value"
    done < "$work/out"
    baseline
    base_ms+=("$ms"); base_peak+=("$peak_kb")
    echo "run $i: road ${road_ms[-1]} ms (peak ${road_peak[-1]} kB), baseline ${base_ms[-1]} ms (peak ${base_peak[-1]} kB)"
done

r=$(median "${road_ms[@]}"); b=$(median "${base_ms[@]}")
echo
printf '%-32s %8d ms\n' "road median" "$r" "baseline median" "$b"
printf '%-32s %8.2f\n' "ratio road / baseline" "$(echo "$r / $b" | bc -l)"
echo
echo "where the road's time goes (medians):"
for name in start import drawing mix encode merge quick; do
    # shellcheck disable=SC2086
    value=$(median ${phase[$name]})
    [[ -n $value && $value != -1 ]] && printf '  %-30s %8d ms\n' "$name" "$value"
done
echo
printf '%-32s %8d kB\n' "peak memory, road tree" "$(median "${road_peak[@]}")" \
    "peak memory, baseline tree" "$(median "${base_peak[@]}")"
