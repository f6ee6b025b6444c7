#!/bin/bash
# Side-by-side timings of the media tools against plain ffmpeg.
#
#  1. pictures to video: tranzo on a 12-slide 1280x720 segment (36 s, 25 fps,
#     H.264 at the default profile's settings) against the equivalent direct
#     ffmpeg command (concat with durations, fps filter last). Target: the
#     ratio tranzo / ffmpeg at most 1.15.
#  2. merge: tranzo's merge line over that 36 s video and a 36 s WAV, where
#     the video stays a stream copy. Target: under 0.5 s.
#
# Usage: bench/tools_bench.sh [bin folder] [runs]   (default build/bin, 5 runs)
# Prints figures only; it never fails on a slow machine.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin}
runs=${2:-5}
threads=$(nproc)
for tool in tranzo; do
    [[ -x $bin/$tool ]] || { echo "missing $bin/$tool (build first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tools-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# 12 different slides, 3 s each
{
    echo "ffconcat version 1.0"
    for i in $(seq 1 12); do
        ffmpeg -v error -nostdin -y -f lavfi -i "testsrc2=s=1280x720:r=1" -ss "$i" -frames:v 1 "$work/$i.png"
        echo "file '$work/$i.png'"
        echo "duration 3"
    done
    echo "file '$work/12.png'"
} > "$work/1.bzp"
# a mix that sounds like music (noise under a tone), not a bare sine
ffmpeg -v error -nostdin -y -f lavfi -i "anoisesrc=d=36:c=pink:a=0.1:r=44100" -f lavfi -i "sine=f=440:d=36:r=44100" \
    -filter_complex amix=inputs=2 -ac 2 "$work/mix.wav"

profile=(-vcodec h264 -level 41 -ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 -movflags +faststart
         -pix_fmt yuv420p -profile:v high -r 25)
merge_profile=(-ab 128k -ac 2 -acodec aac -ar 44100 -b 4000k -f mp4 -movflags +faststart -pix_fmt yuv420p
               -profile:v high -r 25)

tranzo_ptov() {
    "$bin/tranzo" -@ -zoom 0 -i "$work/1.bzp" -threads "$threads" -s 1280x720 "${profile[@]}" -an -y "$work/tranzo.mp4"
}
direct_ptov() {
    ffmpeg -hide_banner -nostdin -loglevel warning -f concat -safe 0 -i "$work/1.bzp" -vf fps=25 \
        -threads "$threads" -c:v libx264 -level 41 -b:v 4000k -f mp4 -movflags +faststart -pix_fmt yuv420p \
        -profile:v high -r 25 -t 36 -an -y "$work/direct.mp4"
}
# the same as direct_ptov with tranzo's own chain (pictures scaled once, before fps)
direct_same_chain() {
    ffmpeg -hide_banner -nostdin -loglevel warning -f concat -safe 0 -i "$work/1.bzp" -vf scale=1280:720,fps=25 \
        -threads "$threads" -c:v libx264 -level 41 -b:v 4000k -f mp4 -movflags +faststart -pix_fmt yuv420p \
        -profile:v high -r 25 -t 36 -an -y "$work/direct2.mp4"
}
tranzo_merge() {
    "$bin/tranzo" -@ -i "$work/tranzo.mp4" -i "$work/mix.wav" -vcodec copy "${merge_profile[@]}" -ab 256K \
        -y "$work/talk.mp4"
}

seconds() {   # runs "$@" quietly, prints its wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); ffmpeg $(ffmpeg -version | head -1 | cut -d' ' -f3); $runs runs each, median"

tranzo_ptov > /dev/null 2>&1   # warm the caches once
t_tranzo=(); t_direct=(); t_same=()
for _ in $(seq 1 "$runs"); do
    t_direct+=("$(seconds direct_ptov)")
    t_tranzo+=("$(seconds tranzo_ptov)")
    t_same+=("$(seconds direct_same_chain)")
done
mt=$(median "${t_tranzo[@]}")
md=$(median "${t_direct[@]}")
ms=$(median "${t_same[@]}")
ratio=$(echo "$mt / $md" | bc -l)
ratio_same=$(echo "$mt / $ms" | bc -l)
printf 'pictures to video, 12 slides 1280x720, 36 s, 25 fps, H.264\n'
printf '  direct ffmpeg, -vf fps=25                 %6.3f s   (runs: %s)\n' "$md" "${t_direct[*]}"
printf '  direct ffmpeg, -vf scale=1280:720,fps=25  %6.3f s   (runs: %s)\n' "$ms" "${t_same[*]}"
printf '  tranzo                                    %6.3f s   (runs: %s)\n' "$mt" "${t_tranzo[*]}"
printf '  ratio tranzo / direct                     %6.3f     target <= 1.15: %s\n' "$ratio" \
    "$( (( $(echo "$ratio <= 1.15" | bc -l) )) && echo met || echo MISSED)"
printf '  ratio tranzo / direct with the same chain %6.3f     (the adapter'"'"'s own cost)\n' "$ratio_same"

t_merge=()
for _ in $(seq 1 "$runs"); do
    t_merge+=("$(seconds tranzo_merge)")
done
mm=$(median "${t_merge[@]}")
hash_in=$(ffmpeg -v error -nostdin -i "$work/tranzo.mp4" -map 0:v -c copy -f streamhash -)
hash_out=$(ffmpeg -v error -nostdin -i "$work/talk.mp4" -map 0:v -c copy -f streamhash -)
t_aac=()
for _ in $(seq 1 "$runs"); do
    t_aac+=("$(seconds ffmpeg -nostdin -i "$work/mix.wav" -c:a aac -b:a 256K -ac 2 -ar 44100 -f null -)")
done
printf 'merge, 36 s video + 36 s WAV -> MP4 with AAC\n'
ma=$(median "${t_aac[@]}")
printf '  AAC encode alone       %6.3f s   (ffmpeg, 256 kbit/s: the floor of any merge)\n' "$ma"
printf '  tranzo merge           %6.3f s   (runs: %s)   target < 0.5 s: %s\n' "$mm" "${t_merge[*]}" \
    "$( (( $(echo "$mm < 0.5" | bc -l) )) && echo met || echo MISSED)"
printf '  merge beyond the AAC encode %6.3f s\n' "$(echo "$mm - $ma" | bc -l)"
printf '  video stream   %s\n' "$([[ $hash_in == "$hash_out" ]] && echo "copied (packets identical)" || echo "ENCODED AGAIN")"
