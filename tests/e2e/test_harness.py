"""Checks of the sandbox and the fake service themselves (no program involved): every other test
relies on these behaviours, so a broken harness must show up here first and plainly."""
import http.client
import json
import os
import socket
import ssl
import subprocess
import sys
import time
import urllib.request

import pytest

from harness import service as svc
from harness.waiting import wait_until
from harness.service import BASE_URL, FOREIGN_HOST, HOSTS, SERVICE_HOST


def _get(url, timeout=5, context=None, method="GET", body=None, headers=None):
    req = urllib.request.Request(url, data=body, method=method, headers=headers or {})
    opener = urllib.request.build_opener(urllib.request.HTTPSHandler(context=context or ssl.create_default_context()),
                                         _NoRedirect())
    try:
        with opener.open(req, timeout=timeout) as r:
            return r.status, dict(r.headers), r.read()
    except urllib.error.HTTPError as e:
        return e.code, dict(e.headers), e.read()


class _NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *a, **kw):
        return None


@pytest.mark.parametrize("host", HOSTS)
def test_every_mapped_host_is_served_with_a_trusted_certificate(service, host):
    status, _, body = _get(f"https://{host}/api/saude")
    assert (status, body) == (200, b"ok")
    assert service.requests("/api/saude")[-1].host == host
    status, _, _ = _get(f"http://{host}/api/saude")
    assert status == 200
    assert service.requests("/api/saude")[-1].scheme == "http"


def test_unmapped_names_fail_at_once_and_nothing_leaves_the_sandbox():
    t = time.monotonic()
    with pytest.raises(socket.gaierror):
        socket.getaddrinfo("naoexiste.example", 443)
    assert time.monotonic() - t < 2
    routes = subprocess.run(["ip", "route", "show"], stdout=subprocess.PIPE, text=True).stdout
    assert routes.strip() == "default dev v0 scope link"


def test_defaults_and_request_log(service, home):
    status, headers, body = _get(BASE_URL + "/desktop/versao.json")
    assert status == 200 and json.loads(body) == {"versao": "1.0.0"}
    assert headers["Content-Type"] == "application/json"
    status, _, body = _get(BASE_URL + "/entrar")
    assert status == 200 and b"<title>Entrar</title>" in body
    assert _get(BASE_URL + "/nada?x=1")[0] == 404
    _get(BASE_URL + "/x?y=2", headers={"Origin": "orvel://localhost", "Cookie": "a=b"})
    r = service.requests("/x")[0]
    assert (r.method, r.host, r.path, r.origin, r.cookie) == ("GET", SERVICE_HOST, "/x?y=2", "orvel://localhost", "a=b")
    with open(home.requests_log, encoding="utf-8") as f:
        lines = f.read().splitlines()
    assert lines[-1] == f"GET {SERVICE_HOST} /x?y=2 origin=orvel://localhost"
    assert lines[0] == f"GET {SERVICE_HOST} /desktop/versao.json origin="


def test_routes_per_host_take_precedence_and_callables_get_the_request(service):
    service.route("/p", svc.text("any"))
    service.route("/p", svc.text("foreign"), host=FOREIGN_HOST)
    service.route("/q", lambda req: {"cookie": req.cookie, "q": req.query.get("a")})
    assert _get(BASE_URL + "/p")[2] == b"any"
    assert _get(f"https://{FOREIGN_HOST}/p")[2] == b"foreign"
    assert json.loads(_get(BASE_URL + "/q?a=1", headers={"Cookie": "s=1"})[2]) == {"cookie": "s=1", "q": ["1"]}


def test_redirect_chain(service):
    service.redirects("/a", "/b", f"https://{FOREIGN_HOST}/c", "/d")
    service.route("/d", svc.text("end"))
    hops = []
    url = BASE_URL + "/a"
    for _ in range(5):
        status, headers, body = _get(url)
        hops.append(status)
        if status != 302:
            break
        loc = headers["Location"]
        url = loc if loc.startswith("http") else f"https://{url.split('/')[2]}{loc}"
    assert hops == [302, 302, 302, 200] and body == b"end"


def test_untrusted_certificate_per_host(service):
    service.use_untrusted_cert(SERVICE_HOST)
    with pytest.raises(urllib.error.URLError) as e:
        _get(BASE_URL + "/api/saude")
    assert "CERTIFICATE_VERIFY_FAILED" in str(e.value)
    wait_until(lambda: service.tls_failures, 2, "the server to see the failed handshake")
    assert service.tls_failures[-1][1] == SERVICE_HOST
    assert _get("https://orvellumatra.com.br/api/saude")[0] == 200   # other hosts keep the trusted one
    service.use_untrusted_cert(SERVICE_HOST, False)
    assert _get(BASE_URL + "/api/saude")[0] == 200


def test_listener_closed_refuses_and_reopens(service):
    service.stop_listening()
    with pytest.raises(urllib.error.URLError) as e:
        _get(BASE_URL + "/api/saude")
    assert isinstance(e.value.reason, ConnectionRefusedError)
    service.start_listening()
    assert _get(BASE_URL + "/api/saude")[0] == 200


def test_hang_and_gate(service):
    service.route("/h", svc.hang())
    t = time.monotonic()
    with pytest.raises((socket.timeout, TimeoutError, urllib.error.URLError)):
        _get(BASE_URL + "/h", timeout=1)
    assert time.monotonic() - t >= 0.9
    gate = service.route("/g", svc.Gate())
    result = {}

    def fetch():
        result["r"] = _get(BASE_URL + "/g", timeout=10)
    import threading
    th = threading.Thread(target=fetch)
    th.start()
    gate.wait_held(1, timeout=5)
    assert "r" not in result
    gate.open(svc.text("late", status=500))
    th.join(5)
    assert result["r"][0] == 500 and result["r"][2] == b"late"


def test_slow_and_broken_bodies(service):
    service.route("/slow", svc.slow(b"x" * 1000, chunk=250, chunk_delay=0.2))
    t = time.monotonic()
    assert _get(BASE_URL + "/slow")[2] == b"x" * 1000
    assert time.monotonic() - t >= 0.55
    service.route("/broken", svc.broken(b"y" * 500, declared_length=5000))
    conn = http.client.HTTPSConnection(SERVICE_HOST, 443, context=ssl.create_default_context(), timeout=5)
    conn.request("GET", "/broken")
    resp = conn.getresponse()
    assert resp.getheader("Content-Length") == "5000"
    with pytest.raises(http.client.IncompleteRead) as e:
        resp.read()
    assert e.value.partial == b"y" * 500


def test_report_endpoint_is_cors_permissive(service):
    status, headers, _ = _get(f"https://{FOREIGN_HOST}/__report", method="OPTIONS",
                              headers={"Origin": "orvel://localhost", "Access-Control-Request-Method": "POST",
                                       "Access-Control-Request-Headers": "content-type"})
    assert status == 204 and headers["Access-Control-Allow-Origin"] == "orvel://localhost"
    _get(f"https://{FOREIGN_HOST}/__report", method="POST", body=json.dumps({"k": "v"}).encode(),
         headers={"Origin": "null", "Content-Type": "text/plain"})
    r = service.wait_report(k="v", timeout=2)
    assert (r.host, r.origin) == (FOREIGN_HOST, "null")


def _gio(home, code, *args):
    env = {k: v for k, v in os.environ.items()}
    env.update(home.env())
    env["XDG_DATA_DIRS"] = os.path.join(os.environ["SANDBOX"], "share")
    prog = ("import sys, gi; gi.require_version('Gio','2.0'); from gi.repository import Gio, GLib\n" + code)
    p = subprocess.run([sys.executable, "-c", prog, *args], env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True, timeout=20)
    return p.returncode, p.stdout.strip(), p.stderr


@pytest.mark.parametrize("uri, role", [
    ("https://estranho.test/a?b=1#c", "browser"),
    ("http://www.orvellumatra.com.br/x", "browser"),
    ("mailto:a@b.c?subject=Ol%C3%A1", "mail"),
    ("tel:+5511999990000", "phone"),
    ("whatsapp://send?phone=5511999990000&text=Oi", "messaging"),
    ("file:///{dl}/relat%C3%B3rio%20final.pdf", "files"),
    ("file:///{dl}/notas.txt", "files"),
    ("file:///{dl}/foto.png", "files"),
    ("file:///{dl}/pacote.zip", "files"),
    ("file:///{dl}/pagina.html", "files"),
    ("file:///{dl}/script.sh", "files"),
    ("file:///{dl}/dados.bin", "files"),
])
def test_recording_handlers_get_every_hand_over(home, uri, role):
    uri = uri.replace("/{dl}", home.downloads)
    if uri.startswith("file://"):
        from urllib.parse import unquote, urlsplit
        path = unquote(urlsplit(uri).path)
        content = {".pdf": b"%PDF-1.4\n", ".png": b"\x89PNG\r\n\x1a\n", ".zip": b"PK\x03\x04",
                   ".sh": b"#!/bin/sh\necho oi\n", ".html": b"<!doctype html><p>x",
                   ".bin": b"\x00\x01\x02\xff"}.get(os.path.splitext(path)[1], b"texto\n")
        with open(path, "wb") as f:
            f.write(content)
    rc, _, err = _gio(home, "Gio.AppInfo.launch_default_for_uri(sys.argv[1], None)", uri)
    assert rc == 0, err
    assert home.wait_recorded(timeout=5) == (role, uri)


def test_downloads_dir_follows_user_dirs(home):
    code = "print(GLib.get_user_special_dir(GLib.UserDirectory.DIRECTORY_DOWNLOAD))"
    assert _gio(home, code)[1] == home.downloads
    home.remove_user_dirs()
    assert _gio(home, code)[1] == "None"


def test_network_down_and_up_reach_glib(net):
    t0 = time.monotonic()
    t_down = net.down()
    assert not net.available() and t_down >= t0
    t_up = net.up()
    assert net.available() and t_up >= t_down
