#!/bin/bash
# Takes docs/mainwindow.png: the built program on a virtual display with three
# generated presentations, the first one selected. Needs a build (make build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
program=$PWD/$BUILD/bin/vorpane
[[ -x $program ]] || { echo "readme-picture: build first ($program missing)" >&2; exit 1; }

root=/tmp/vorpane-demo
rm -rf "$root"
talks=$root/home/Documents/Talks
mkdir -p "$talks" "$root/home/Videos" "$root/runtime"
chmod 700 "$root/runtime"

# Flat ODF decks: a title bar, a title, three points and a small bar chart.
python3 - "$talks" <<'EOF'
import sys, html
out = sys.argv[1]
decks = {
    "Quarterly Review": [
        ("Quarterly Review", ["Revenue up 12 % on the last quarter", "Two new regional offices", "Churn down to 3.1 %"], "#1f6fb2"),
        ("Sales by Region", ["North leads with 41 %", "South doubled its share", "Online keeps growing"], "#1f6fb2"),
        ("Next Quarter", ["Launch the partner programme", "Hire four engineers", "Review pricing in May"], "#1f6fb2"),
    ],
    "Product Launch Plan": [
        ("Product Launch Plan", ["Public beta on 3 March", "Press briefing the week before", "Launch event in Lisbon"], "#c0392b"),
        ("Timeline", ["Feature freeze: 10 February", "Release candidate: 24 February", "General availability: 17 March"], "#c0392b"),
    ],
    "Team Onboarding": [
        ("Welcome to the Team", ["Who we are and what we build", "Your first week", "Where to ask for help"], "#2e8b57"),
        ("Your First Week", ["Meet your mentor", "Set up your workstation", "Ship a small change"], "#2e8b57"),
        ("Tools We Use", ["Issue tracker and code review", "Chat and video calls", "Shared documents"], "#2e8b57"),
        ("Questions?", ["Ask anyone, any time", "Office hours every Friday", "Thank you!"], "#2e8b57"),
    ],
}
head = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:styles><style:default-style style:family="graphic"/></office:styles>
<office:automatic-styles>
<style:page-layout style:name="PM1"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm"
 fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="25.4cm" fo:page-height="14.29cm"
 style:print-orientation="landscape"/></style:page-layout>
<style:style style:name="bar" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="{c}" draw:stroke="none"/></style:style>
<style:style style:name="soft" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#d9dde3" draw:stroke="none"/></style:style>
<style:style style:name="txt" style:family="graphic"><style:graphic-properties draw:fill="none" draw:stroke="none"/></style:style>
<style:style style:name="P1" style:family="paragraph"><style:text-properties fo:font-size="30pt" fo:font-weight="bold" fo:color="#ffffff" style:font-name="Liberation Sans" fo:font-family="'Liberation Sans'"/></style:style>
<style:style style:name="P2" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.3cm"/><style:text-properties fo:font-size="22pt" fo:color="#333333" style:font-name="Liberation Sans" fo:font-family="'Liberation Sans'"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="PM1"/></office:master-styles>
<office:body><office:presentation>
"""
for name, slides in decks.items():
    pages = []
    for i, (title, points, colour) in enumerate(slides):
        bars = "".join(
            f'<draw:rect draw:style-name="bar" svg:x="{17 + k * 2.2}cm" svg:y="{12.5 - h}cm" svg:width="1.6cm" svg:height="{h}cm"/>'
            for k, h in enumerate([(2.5 + ((i + 1) * (k + 2)) % 5) for k in range(3)]))
        text = "".join(f'<text:p text:style-name="P2">• {html.escape(p)}</text:p>' for p in points)
        pages.append(
            f'<draw:page draw:name="s{i + 1}" draw:master-page-name="Default">'
            f'<draw:rect draw:style-name="bar" svg:x="0cm" svg:y="0cm" svg:width="25.4cm" svg:height="3cm"/>'
            f'<draw:frame draw:style-name="txt" svg:x="1.2cm" svg:y="0.6cm" svg:width="23cm" svg:height="2cm">'
            f'<draw:text-box><text:p text:style-name="P1">{html.escape(title)}</text:p></draw:text-box></draw:frame>'
            f'<draw:frame draw:style-name="txt" svg:x="1.2cm" svg:y="4cm" svg:width="15cm" svg:height="8cm">'
            f'<draw:text-box>{text}</draw:text-box></draw:frame>'
            f'<draw:rect draw:style-name="soft" svg:x="16.5cm" svg:y="4cm" svg:width="7.5cm" svg:height="8.8cm"/>{bars}'
            '</draw:page>')
    with open(f"{out}/{name}.fodp", "w", encoding="utf-8") as f:
        f.write(head.replace("{c}", slides[0][2]) + "\n".join(pages)
                + "\n</office:presentation></office:body></office:document>\n")
EOF
soffice -env:UserInstallation="file://$root/lo" --headless --convert-to pptx --outdir "$talks" "$talks"/*.fodp >/dev/null
rm "$talks"/*.fodp

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_CACHE_HOME=$root/home/.cache
export XDG_RUNTIME_DIR=$root/runtime XDG_VIDEOS_DIR=$root/home/Videos QT_QPA_PLATFORM=xcb
shot=$PWD/docs/mainwindow.png
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" "$2/Quarterly Review.pptx" "$2/Product Launch Plan.pptx" "$2/Team Onboarding.pptx" & pid=$!
    for _ in $(seq 60); do
        win=$(xdotool search --onlyvisible --name "^vorpane" 2>/dev/null | head -1) && [[ -n $win ]] && break
        sleep 0.5
    done
    [[ -n ${win:-} ]] || { echo "readme-picture: no window" >&2; kill $pid; exit 1; }
    # Time for the three imports; the first task is then selected, so the panel
    # shows its settings, and the pointer leaves the picture.
    sleep "${READ_SECONDS:-30}"
    xdotool mousemove --window "$win" 300 176 click 1 sleep 2 mousemove 1279 799
    eval "$(xdotool getwindowgeometry --shell "$win")"
    ffmpeg -loglevel error -y -f x11grab -video_size "${WIDTH}x${HEIGHT}" -i "$DISPLAY+$X,$Y" -frames:v 1 "$3"
    kill $pid
' _ "$program" "$talks" "$shot"
echo "readme-picture: wrote $shot"
