# Sandbox pieces shared by tests/e2e/run.sh and demo/run.sh. Source it; it defines functions only.
#
# Outside the namespaces:   sandbox_prepare DIR HOSTS_FILE   (certificates, hosts, bus config, data dirs)
# Inside them:              sandbox_network DIR               (loopback, veth, default route, bind mounts)
#
# Every function returns non-zero with a message on standard error when it fails; the caller
# decides how to end.

# The tools the sandbox itself needs (the display part is the caller's).
SANDBOX_TOOLS=(unshare ip mount dbus-run-session dbus-daemon openssl timeout)

# sandbox_missing_tools CMD...: prints the commands of the list that are not on PATH.
sandbox_missing_tools() {
    local cmd missing=()
    for cmd in "$@"; do
        command -v "$cmd" >/dev/null 2>&1 || missing+=("$cmd")
    done
    [ ${#missing[@]} -eq 0 ] || echo "${missing[*]}"
}

# sandbox_check_namespaces: can this user make the namespaces? Prints the reason when not.
sandbox_check_namespaces() {
    local err
    if ! err=$(unshare -Urnm --pid --fork --mount-proc -- true 2>&1); then
        echo "$err"
        return 1
    fi
}

# sandbox_hosts HOSTS_FILE: the host names listed in the file (comments and blank lines skipped).
sandbox_hosts() {
    grep -v '^\s*\(#\|$\)' "$1"
}

# make_pki DIR HOSTS_FILE: a trusted test CA, an untrusted one, and one server certificate from
# each, valid for every host in HOSTS_FILE and 127.0.0.1; bundle.crt = system bundle + trusted CA.
make_pki() {
    local dir=$1 hosts=$2 san="IP:127.0.0.1" h
    for h in $(sandbox_hosts "$hosts"); do san="$san,DNS:$h"; done
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid,issuer\nsubjectAltName=%s\n' \
        "$san" >"$dir/server.ext"
    local name cn
    for name in trusted untrusted; do
        cn="Orvel E2E $name test CA"
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3 \
            -keyout "$dir/$name-ca.key" -out "$dir/$name-ca.crt" -subj "/O=E2E/CN=$cn" 2>"$dir/openssl.log" || return 1
        openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
            -keyout "$dir/$name-server.key" -out "$dir/$name-server.csr" \
            -subj "/O=E2E/CN=www.orvellumatra.com.br" 2>>"$dir/openssl.log" || return 1
        openssl x509 -req -in "$dir/$name-server.csr" -CA "$dir/$name-ca.crt" -CAkey "$dir/$name-ca.key" \
            -CAcreateserial -days 2 -extfile "$dir/server.ext" -out "$dir/$name-server.crt" \
            2>>"$dir/openssl.log" || return 1
    done
    cat /etc/ssl/certs/ca-certificates.crt "$dir/trusted-ca.crt" >"$dir/bundle.crt"
}

# sandbox_prepare DIR HOSTS_FILE: everything the namespaces will need, made in DIR:
#   pki/         certificates and keys (see make_pki)
#   etc/hosts    localhost plus every host of HOSTS_FILE on 127.0.0.1
#   etc/resolv.conf   a name server where nothing listens: other look-ups fail at once
#   session.conf, dbus-daemon, dbus-services/   a private session bus whose only service is the
#                accessibility bus; the bus's chatter goes to DIR/dbus.log
#   share/       the system's data dirs without applications/, for XDG_DATA_DIRS: only handlers
#                that the caller installs can ever be started
sandbox_prepare() {
    local dir=$1 hosts=$2
    mkdir -p "$dir/pki" "$dir/etc" "$dir/dbus-services" "$dir/share" || { echo "cannot create $dir" >&2; return 1; }
    make_pki "$dir/pki" "$hosts" || { echo "certificate generation with openssl failed" >&2; return 1; }
    {
        echo "127.0.0.1 localhost"
        echo "::1 localhost"
        sandbox_hosts "$hosts" | sed 's/^/127.0.0.1 /'
    } >"$dir/etc/hosts"
    echo "nameserver 127.0.0.1" >"$dir/etc/resolv.conf"

    ln -s /usr/share/dbus-1/services/org.a11y.Bus.service "$dir/dbus-services/"
    cat >"$dir/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=$dir</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$dir/dbus-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    printf '#!/bin/sh\nexec dbus-daemon "$@" >>"%s/dbus.log" 2>&1\n' "$dir" >"$dir/dbus-daemon"
    chmod +x "$dir/dbus-daemon"
    local d
    for d in /usr/share/*; do
        [ "$(basename "$d")" = applications ] || ln -s "$d" "$dir/share/"
    done
}

# bind_file SRC DEST: bind-mount SRC over DEST (over the target when DEST is a symlink).
bind_file() {
    local target
    target=$(readlink -f "$2")
    if [ -e "$target" ]; then
        mount --bind "$1" "$target" || { echo "mount --bind $1 $target failed" >&2; return 1; }
    elif [ "$2" = /etc/resolv.conf ]; then
        # No resolver file at all: the C library then asks 127.0.0.1, as intended.
        :
    else
        echo "$2 does not exist" >&2
        return 1
    fi
}

# sandbox_network DIR (inside the namespaces): loopback up, a veth pair with a TEST-NET address
# and a default route (without one GLib reports "offline"), and DIR's hosts, resolver and CA
# bundle mounted over the system's.
sandbox_network() {
    local dir=$1
    ip link set lo up || { echo "ip link set lo up failed" >&2; return 1; }
    ip link add v0 type veth peer name v1 || { echo "cannot create the veth pair (ip link add v0 type veth)" >&2; return 1; }
    ip addr add 192.0.2.1/32 dev v0 || { echo "ip addr add failed" >&2; return 1; }
    { ip link set v0 up && ip link set v1 up; } || { echo "ip link set up failed" >&2; return 1; }
    ip route add default dev v0 || { echo "ip route add default dev v0 failed" >&2; return 1; }
    bind_file "$dir/etc/hosts" /etc/hosts || return 1
    bind_file "$dir/etc/resolv.conf" /etc/resolv.conf || return 1
    bind_file "$dir/pki/bundle.crt" /etc/ssl/certs/ca-certificates.crt || return 1
}
