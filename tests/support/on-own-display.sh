#!/bin/sh
# on-own-display.sh <program> [<args>...]
# Runs the program on an X server of its own (Xvfb, VORPANE_SCREEN or
# 1280x1024x24) and ends
# the server after it, whatever happens. The server picks a free display
# number itself and tells it once it accepts clients (-displayfd), so tests
# started at the same time never share or race for a display, as two
# "xvfb-run -a" can. Only this program's clients get in (a cookie of its own).
# The server does not reset when its last client leaves: a client connecting
# just then (a window manager starting as a probe ends) would be refused.
# The program's exit code is this script's.

if [ $# -eq 0 ]; then
    echo "usage: $0 <program> [<args>...]" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vorpane-display-XXXXXX") || exit 2
server=
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server takes any cookie from its file whatever the display number; the
# clients' copy is written once the number is known.
cookie=$(mcookie) || exit 2
: >"$work/server-auth" && : >"$work/Xauthority" || exit 2
xauth -q -f "$work/server-auth" add :0 . "$cookie" || exit 2
mkfifo "$work/display" || exit 2
Xvfb -displayfd 3 -auth "$work/server-auth" -nolisten tcp -noreset -screen 0 "${VORPANE_SCREEN:-1280x1024x24}" \
    3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
# Waits for the server's word: its number, or the end of the pipe when it
# stopped first.
read -r number <"$work/display"
case "$number" in
    ''|*[!0-9]*)
        echo "on-own-display: Xvfb ended without telling a display number; its output:" >&2
        cat "$work/server.log" >&2
        exit 2
        ;;
esac
xauth -q -f "$work/Xauthority" add ":$number" . "$cookie" || exit 2

DISPLAY=":$number" XAUTHORITY="$work/Xauthority" "$@"
