#!/bin/bash
# End-to-end test runner.
#
#   tests/e2e/run.sh [pytest args...]
#
# Builds a throw-away sandbox and runs pytest on tests/e2e inside it:
#   - user + network + mount + pid namespaces (unshare -Urnm --pid --fork --mount-proc): nothing
#     leaves the machine, every stray process dies with the run;
#   - loopback up, a veth pair with a TEST-NET address and a default route (so GLib's network
#     monitor reports "online"; `ip route del default` takes the network away);
#   - /etc/hosts mapping every host in tests/e2e/hosts to 127.0.0.1, a resolv.conf naming
#     127.0.0.1 (nothing listens there: other look-ups fail at once), and the system CA bundle
#     plus a throw-away test CA bind-mounted over /etc/ssl/certs/ca-certificates.crt;
#   - a private dbus-run-session whose only service is the accessibility bus, and a display:
#     Xvfb (xvfb-run) with openbox as window manager, or, with E2E_DISPLAY=wayland, weston's
#     headless backend (pixman renderer, desktop shell, 1920x1080) with GDK_BACKEND=wayland;
#     the Wayland run takes only the tests marked `wayland`.
# Certificates and keys are made fresh in a temp dir at every run and removed afterwards.
#
# Environment:
#   ORVEL_BIN        program under test (default: <repo>/build/release/orvel-lumatra)
#   E2E_KEEP=1       keep the sandbox temp dir (per-test homes, logs) after the run
#   E2E_TIMEOUT      overall limit for the run in seconds (default 3600)
#   E2E_TIME_SCALE   multiply every harness timeout (default 1, or 2 with fewer than 4 cores; raise on slow machines)
#   E2E_DISPLAY      x11 (default) or wayland
#   E2E_EXEC=1       run the arguments as a command inside the sandbox instead of pytest, from
#                    the caller's folder (the benchmark does this); the sandbox folder is $SANDBOX
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SELF="$HERE/run.sh"
# shellcheck source=tests/e2e/sandbox.sh
source "$HERE/sandbox.sh"

die() {
    echo "e2e: cannot build the sandbox: $*" >&2
    exit 2
}

stage_outer() {
    local missing=() display_tools=(xvfb-run Xvfb xauth openbox xdotool wmctrl xprop xwininfo)
    export E2E_DISPLAY=${E2E_DISPLAY:-x11}
    case "$E2E_DISPLAY" in
        x11) ;;
        wayland) display_tools=(weston) ;;
        *) die "E2E_DISPLAY must be x11 or wayland, not '$E2E_DISPLAY'" ;;
    esac
    read -r -a missing <<<"$(sandbox_missing_tools "${SANDBOX_TOOLS[@]}" "${display_tools[@]}")"
    [ -x /usr/bin/python3 ] || missing+=("/usr/bin/python3")
    [ -f /usr/share/dbus-1/services/org.a11y.Bus.service ] || missing+=("org.a11y.Bus.service (at-spi2-core)")
    command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null || missing+=("pdfinfo pdftotext (poppler-utils)")
    if [ ${#missing[@]} -gt 0 ]; then
        echo "e2e: missing tools: ${missing[*]}" >&2
        echo "e2e: Debian packages: xvfb xauth x11-utils xdotool wmctrl openbox weston dbus-daemon at-spi2-core" \
             "python3-pyatspi python3-pytest python3-gi gir1.2-atspi-2.0 shared-mime-info iproute2 util-linux openssl" \
             "poppler-utils" >&2
        die "missing tools"
    fi
    local pyerr
    if ! pyerr=$(/usr/bin/python3 -c '
import gi
gi.require_version("Gio", "2.0"); gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib, Atspi
import pyatspi, pytest' 2>&1); then
        echo "$pyerr" >&2
        die "/usr/bin/python3 lacks gi, pyatspi or pytest (python3-gi gir1.2-atspi-2.0 python3-pyatspi python3-pytest)"
    fi
    local nserr
    if ! nserr=$(sandbox_check_namespaces); then
        echo "$nserr" >&2
        die "user/network/mount/pid namespaces are not available (unshare -Urnm --pid --fork failed)"
    fi

    if [ -z "${ORVEL_BIN:-}" ]; then
        ORVEL_BIN="$(cd "$HERE/../.." && pwd)/build/release/orvel-lumatra"
    fi
    export ORVEL_BIN

    SANDBOX=$(mktemp -d /tmp/orvel-e2e.XXXXXX) || die "mktemp failed"
    export SANDBOX
    # shellcheck disable=SC2064
    [ "${E2E_KEEP:-0}" = 1 ] || trap "rm -rf '$SANDBOX'" EXIT
    mkdir -p "$SANDBOX/home" "$SANDBOX/tests" || die "cannot create $SANDBOX"
    local err
    err=$(sandbox_prepare "$SANDBOX" "$HERE/hosts" 2>&1) || die "$err"

    timeout --kill-after=20 "${E2E_TIMEOUT:-3600}" \
        env E2E_STAGE=ns unshare -Urnm --pid --fork --mount-proc -- "$SELF" "$@"
    local rc=$?
    [ $rc -eq 124 ] && echo "e2e: the run exceeded E2E_TIMEOUT=${E2E_TIMEOUT:-3600}s and was stopped" >&2
    [ "${E2E_KEEP:-0}" = 1 ] && echo "e2e: sandbox kept in $SANDBOX" >&2
    exit $rc
}

stage_ns() {
    local err
    err=$(sandbox_network "$SANDBOX" 2>&1) || die "$err"

    export HOME="$SANDBOX/home" LANG=C.UTF-8
    unset LC_ALL LANGUAGE NO_AT_BRIDGE DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DISPLAY XAUTHORITY \
          SESSION_MANAGER XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache" \
           XDG_RUNTIME_DIR="$HOME/run"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

    if [ "$E2E_DISPLAY" = wayland ]; then
        E2E_STAGE=wl dbus-run-session --config-file="$SANDBOX/session.conf" --dbus-daemon="$SANDBOX/dbus-daemon" \
            -- "$SELF" "$@"
        exit $?
    fi
    E2E_STAGE=x xvfb-run -a -e "$SANDBOX/xvfb.log" -s "-screen 0 1920x1080x24 -nolisten tcp" \
        dbus-run-session --config-file="$SANDBOX/session.conf" --dbus-daemon="$SANDBOX/dbus-daemon" \
        -- "$SELF" "$@"
    local rc=$?
    if [ $rc -ne 0 ] && [ -s "$SANDBOX/xvfb.log" ] && ! [ -e "$SANDBOX/x-ready" ]; then
        cat "$SANDBOX/xvfb.log" >&2
        die "Xvfb or the session bus did not start"
    fi
    exit $rc
}

stage_x() {
    openbox --sm-disable >"$SANDBOX/openbox.log" 2>&1 &
    local i=0
    until wmctrl -m >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 500 ]; then
            cat "$SANDBOX/openbox.log" >&2
            die "openbox did not come up within 10 s"
        fi
        sleep 0.02
    done
    touch "$SANDBOX/x-ready"
    run_tests "$@"
}

# Weston's headless backend: no GPU, no seat (so no keyboard or pointer for anyone), one
# 1920x1080 output drawn by pixman into memory, and the desktop shell, which maximizes and
# fullscreens windows on request. --debug enables its screenshooter (for failure screenshots).
# Every test gets an XDG_RUNTIME_DIR of its own, so the socket is named by its absolute path.
stage_wl() {
    local runtime="$XDG_RUNTIME_DIR"
    weston --backend=headless-backend.so --use-pixman --width=1920 --height=1080 --idle-time=0 \
        --socket=wayland-e2e --no-config --debug --log="$SANDBOX/weston.log" >"$SANDBOX/weston.out" 2>&1 &
    local i=0
    until [ -S "$runtime/wayland-e2e" ] && grep -q "launching '.*weston-desktop-shell'" "$SANDBOX/weston.log" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 500 ] || ! kill -0 $! 2>/dev/null; then
            cat "$SANDBOX/weston.out" "$SANDBOX/weston.log" >&2
            die "weston did not come up within 10 s"
        fi
        sleep 0.02
    done
    export WAYLAND_DISPLAY="$runtime/wayland-e2e" GDK_BACKEND=wayland
    run_tests "$@"
}

run_tests() {
    export E2E_SANDBOX=1 E2E_HERE="$HERE" PYTHONDONTWRITEBYTECODE=1
    if [ "${E2E_EXEC:-0}" = 1 ]; then
        exec "$@"
    fi
    # Paths given on the command line are relative to the caller's directory; pytest runs in
    # tests/e2e so that its pytest.ini and conftest apply.
    local args=() a
    for a in "$@"; do
        if [ "${a:0:1}" != - ] && [ -e "${a%%::*}" ]; then
            args+=("$(cd "$(dirname "${a%%::*}")" && pwd)/$(basename "$a")")
        else
            args+=("$a")
        fi
    done
    cd "$HERE" || exit 2
    exec /usr/bin/python3 -m pytest "${args[@]}"
}

case "${E2E_STAGE:-}" in
    "") stage_outer "$@" ;;
    ns) stage_ns "$@" ;;
    x) stage_x "$@" ;;
    wl) stage_wl "$@" ;;
    *) die "unknown E2E_STAGE=$E2E_STAGE" ;;
esac
