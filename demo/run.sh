#!/bin/bash
# Runs Orvel Lumatra on your own display against a fake service, inside a throw-away sandbox, with a
# demo sign-in page whose links and buttons exercise every feature.
#
#   demo/run.sh
#
# What it needs:
#   - a display: X11 (DISPLAY, a local server with its socket in /tmp/.X11-unix) or Wayland
#     (WAYLAND_DISPLAY); GDK_BACKEND=x11 or wayland picks one when both are there;
#   - unprivileged user namespaces (unshare -Urnm): the program's network is a namespace of its
#     own where the service's host names lead to the fake service on 127.0.0.1 and a test CA made
#     for this run is trusted; nothing else of the machine is reachable, nothing leaves it;
#   - the release program (built here, as scripts/run.sh does, when missing) and /usr/bin/python3.
#
# Environment:
#   ORVEL_BIN    program to run (default: build/release/orvel-lumatra, built when missing)
#   DEMO_KEEP=1  keep the sandbox folder (HOME, Baixados, logs) after the demo
#
# Every address the program hands to the system (browser, e-mail, phone, messaging, files) goes to
# a recorder: it shows up in the page's panel and in this terminal, and nothing real is opened.
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/.." && pwd)
SELF="$HERE/run.sh"
# shellcheck source=tests/e2e/sandbox.sh
source "$REPO/tests/e2e/sandbox.sh"

fail() {
    echo "demo: cannot start: $*" >&2
    exit 2
}

# The display the sandbox can reach: filesystem sockets only (abstract sockets and TCP belong to
# the network namespace that the sandbox leaves behind).
check_display() {
    local ok=0
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        local sock=$WAYLAND_DISPLAY
        [ "${sock:0:1}" = / ] || sock="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$sock"
        if [ -S "$sock" ]; then
            DEMO_WAYLAND=$sock
            ok=1
        else
            echo "demo: WAYLAND_DISPLAY=$WAYLAND_DISPLAY: no socket at $sock" >&2
        fi
    fi
    if [ -n "${DISPLAY:-}" ]; then
        local host=${DISPLAY%%:*} num=${DISPLAY#*:}
        num=${num%%.*}
        if [ -n "$host" ] && [ "$host" != unix ]; then
            echo "demo: DISPLAY=$DISPLAY is a network display; only a local one (:N) can be reached from the sandbox" >&2
        elif [ ! -S "/tmp/.X11-unix/X$num" ]; then
            echo "demo: DISPLAY=$DISPLAY: no socket /tmp/.X11-unix/X$num (a display that listens on an abstract socket only cannot be reached from the sandbox)" >&2
        else
            DEMO_X11=":$num"
            ok=1
        fi
    fi
    if [ $ok = 0 ]; then
        [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || echo "demo: neither DISPLAY nor WAYLAND_DISPLAY is set" >&2
        fail "no display to show the program on (run it from a desktop session, or start one, e.g. Xvfb :5 and DISPLAY=:5)"
    fi
}

stage_outer() {
    local missing=()
    read -r -a missing <<<"$(sandbox_missing_tools "${SANDBOX_TOOLS[@]}")"
    [ -x /usr/bin/python3 ] || missing+=("/usr/bin/python3")
    [ -f /usr/share/dbus-1/services/org.a11y.Bus.service ] || missing+=("org.a11y.Bus.service (at-spi2-core)")
    if [ ${#missing[@]} -gt 0 ]; then
        echo "demo: missing tools: ${missing[*]}" >&2
        echo "demo: Debian packages: iproute2 util-linux dbus-daemon openssl coreutils at-spi2-core python3" >&2
        fail "missing tools"
    fi
    check_display
    local nserr
    if ! nserr=$(sandbox_check_namespaces); then
        echo "$nserr" >&2
        fail "this system does not let you create user namespaces (unshare -Urnm failed). The demo needs them" \
             "to give the program a network of its own; on Debian: sysctl kernel.unprivileged_userns_clone=1"
    fi

    if [ -z "${ORVEL_BIN:-}" ]; then
        ORVEL_BIN="$REPO/build/release/orvel-lumatra"
        if [ ! -x "$ORVEL_BIN" ]; then
            echo "demo: building the release program first (as scripts/run.sh does)"
            (cd "$REPO" && source scripts/packages.sh && install_packages "${BUILD_PACKAGES[@]}" &&
                cmake --preset release -DORVEL_BUILD_TESTS=OFF >/dev/null && cmake --build --preset release) ||
                fail "the build failed"
        fi
    fi
    [ -x "$ORVEL_BIN" ] || fail "ORVEL_BIN=$ORVEL_BIN is not an executable"
    ORVEL_BIN=$(cd "$(dirname "$ORVEL_BIN")" && pwd)/$(basename "$ORVEL_BIN")

    # X11 authorisation: the cookie file of the session (the sandbox has a HOME of its own).
    if [ -n "${DEMO_X11:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
        XAUTHORITY="$HOME/.Xauthority"
    fi

    SANDBOX=$(mktemp -d /tmp/orvel-demo.XXXXXX) || fail "mktemp failed"
    # shellcheck disable=SC2064
    [ "${DEMO_KEEP:-0}" = 1 ] || trap "rm -rf '$SANDBOX'" EXIT
    local err
    err=$(sandbox_prepare "$SANDBOX" "$REPO/tests/e2e/hosts" 2>&1) || fail "$err"

    export SANDBOX ORVEL_BIN DEMO_X11="${DEMO_X11:-}" DEMO_WAYLAND="${DEMO_WAYLAND:-}" XAUTHORITY="${XAUTHORITY:-}"
    # The sandbox runs in the background so that Ctrl+C, or a signal to this script, can end it in
    # order: the namespace's first process passes SIGTERM on to the demo, which closes the program
    # and reports; whatever is still there 5 s later is killed with the namespace.
    env DEMO_STAGE=ns unshare -Urnm --pid --fork --mount-proc -- "$SELF" "$@" &
    local child=$! stop_at="" rc
    trap 'echo "demo: stopping" >&2; stop_at=$SECONDS; kill -TERM $(ps -o pid= --ppid $child) 2>/dev/null' INT TERM HUP
    while kill -0 $child 2>/dev/null; do
        if [ -n "$stop_at" ] && [ $((SECONDS - stop_at)) -ge 5 ]; then
            kill -KILL $(ps -o pid= --ppid $child) 2>/dev/null
        fi
        sleep 0.2
    done
    wait $child
    rc=$?
    [ "${DEMO_KEEP:-0}" = 1 ] && echo "demo: sandbox kept in $SANDBOX (program output: $SANDBOX/orvel-lumatra.log)"
    exit $rc
}

stage_ns() {
    local err
    err=$(sandbox_network "$SANDBOX" 2>&1) || fail "$err"

    unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER NO_AT_BRIDGE DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN \
          WAYLAND_DISPLAY DISPLAY
    [ -n "$DEMO_X11" ] && export DISPLAY=$DEMO_X11
    [ -n "$DEMO_WAYLAND" ] && export WAYLAND_DISPLAY=$DEMO_WAYLAND
    [ -n "$XAUTHORITY" ] || unset XAUTHORITY
    export HOME="$SANDBOX/demo/home" XDG_RUNTIME_DIR="$SANDBOX/run"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    # This shell is the namespace's first process: it quietly reaps what the program leaves behind,
    # and passes SIGTERM on to the demo.
    dbus-run-session --config-file="$SANDBOX/session.conf" --dbus-daemon="$SANDBOX/dbus-daemon" \
        -- /usr/bin/python3 "$HERE/demo.py" &
    local job=$! rc
    trap '[ -s "$SANDBOX/demo.pid" ] && kill -TERM "$(cat "$SANDBOX/demo.pid")" 2>/dev/null' TERM
    while :; do
        wait $job
        rc=$?
        kill -0 $job 2>/dev/null || break
    done
    exit $rc
}

case "${DEMO_STAGE:-}" in
    "") stage_outer "$@" ;;
    ns) stage_ns "$@" ;;
    *) fail "unknown DEMO_STAGE=$DEMO_STAGE" ;;
esac
