"""The fake Orvel Lumatra web service: HTTPS on 127.0.0.1:443 for every mapped host (SNI) and
plain HTTP on 127.0.0.1:80, run in threads of the pytest process.

One FakeService lives for the whole session; reset() (called before every test) restores the
default routes and clears the request log, the reports and every behaviour a test switched on.
See tests/e2e/README.md for the API.
"""
import email.message
import json
import os
import socket
import ssl
import threading
import time
import traceback
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from . import pages
from .waiting import holds_for, wait_until

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _read_hosts():
    with open(os.path.join(HERE, "hosts"), encoding="utf-8") as f:
        return [ln.strip() for ln in f if ln.strip() and not ln.lstrip().startswith("#")]


HOSTS = _read_hosts()
SERVICE_HOST = "www.orvellumatra.com.br"
BARE_HOST = "orvellumatra.com.br"
SUBDOMAIN_HOST = "outro.orvellumatra.com.br"
FOREIGN_HOST = "estranho.test"
BASE_URL = "https://" + SERVICE_HOST


# --------------------------------------------------------------------------- records

class Request:
    """One request as the service saw it."""

    def __init__(self, method, scheme, host, port, path, headers, body, sni):
        self.method = method
        self.scheme = scheme
        self.host = host            # from the Host header, lower case, without port
        self.port = port
        self.path = path            # path with query, as sent
        self.headers = headers      # email.message.Message: case-insensitive .get()
        self.body = body
        self.sni = sni
        self.time = time.monotonic()

    @property
    def origin(self):
        return self.headers.get("Origin")

    @property
    def cookie(self):
        return self.headers.get("Cookie")

    @property
    def path_only(self):
        return self.path.split("?", 1)[0]

    @property
    def query(self):
        return urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)

    @property
    def url(self):
        return f"{self.scheme}://{self.host}{self.path}"

    def json(self):
        return json.loads(self.body.decode("utf-8"))

    def __repr__(self):
        return f"<{self.method} {self.url} origin={self.origin}>"


class Report(dict):
    """The JSON object a page posted to /__report, with where it came from."""

    def __init__(self, data, host, origin, t):
        super().__init__(data if isinstance(data, dict) else {"value": data})
        self.host = host
        self.origin = origin
        self.time = t


# --------------------------------------------------------------------------- behaviours

class Reply:
    """A fixed answer. body: str (sent as UTF-8, text/html by default) or bytes
    (application/octet-stream by default). Options:
      delay          seconds to wait before the status line
      chunk, chunk_delay  send the body in pieces of `chunk` bytes, sleeping in between
      declared_length     Content-Length to announce; when larger than the body, the body is
                          broken off: the connection is closed after what was sent."""

    def __init__(self, body=b"", status=200, headers=None, content_type=None, *, delay=0.0,
                 chunk=None, chunk_delay=0.0, declared_length=None):
        if isinstance(body, str):
            self.body = body.encode("utf-8")
            default_type = "text/html; charset=utf-8"
        else:
            self.body = bytes(body)
            default_type = "application/octet-stream"
        self.status = status
        self.headers = list((headers or {}).items()) if isinstance(headers, dict) else list(headers or [])
        self.content_type = content_type or default_type
        self.delay = delay
        self.chunk = chunk
        self.chunk_delay = chunk_delay
        self.declared_length = declared_length

    def serve(self, ctx, req):
        if self.delay:
            time.sleep(self.delay)
        ctx.send_response(self.status)
        names = {k.lower() for k, _ in self.headers}
        if "content-type" not in names:
            ctx.send_header("Content-Type", self.content_type)
        if "content-length" not in names:
            ctx.send_header("Content-Length", str(self.declared_length if self.declared_length is not None
                                                  else len(self.body)))
        for k, v in self.headers:
            ctx.send_header(k, v)
        broken = self.declared_length is not None and self.declared_length > len(self.body)
        if broken:
            ctx.send_header("Connection", "close")
        ctx.end_headers()
        if req.method != "HEAD":
            step = self.chunk or len(self.body) or 1
            for i in range(0, len(self.body), step):
                ctx.wfile.write(self.body[i:i + step])
                ctx.wfile.flush()
                if self.chunk_delay and i + step < len(self.body):
                    time.sleep(self.chunk_delay)
        if broken:
            ctx.close_connection = True
            ctx.abort_connection()


def reply(body=b"", status=200, headers=None, content_type=None, **kw):
    return Reply(body, status, headers, content_type, **kw)


def text(body, status=200, headers=None):
    return Reply(body, status, headers, "text/plain; charset=utf-8")


def json_reply(obj, status=200, headers=None):
    body = obj if isinstance(obj, (str, bytes)) else json.dumps(obj, ensure_ascii=False)
    return Reply(body.encode("utf-8") if isinstance(body, str) else body, status, headers,
                 "application/json")


def html_page(title, body="", head="", report_on_load=None, status=200, headers=None):
    return Reply(pages.page(title, body, head, report_on_load), status, headers)


def redirect(location, status=302, headers=None):
    h = {"Location": location}
    h.update(headers or {})
    return Reply(b"", status, h, "text/plain")


def slow(body, chunk=256, chunk_delay=0.2, **kw):
    return Reply(body, chunk=chunk, chunk_delay=chunk_delay, **kw)


def broken(body, declared_length=None, **kw):
    body_b = body.encode() if isinstance(body, str) else body
    return Reply(body, declared_length=declared_length or 2 * len(body_b) + 1024, **kw)


class Dropped:
    """Takes the request and closes the connection without an answer."""

    def serve(self, ctx, req):
        ctx.close_connection = True
        ctx.abort_connection()


class Gate:
    """Holds every request it gets without answering. open(then) answers the held ones and all
    later ones with `then` (default: 200 "ok"); drop() closes the held connections without an
    answer. At the end of a test every gate is dropped."""

    def __init__(self, then=None):
        self._cond = threading.Condition()
        self._then = then
        self._opened = False
        self._dropped = False
        self.held = 0           # requests waiting right now
        self.seen = 0           # requests that reached the gate

    def serve(self, ctx, req):
        with self._cond:
            self.seen += 1
            self.held += 1
            self._cond.notify_all()
            while not (self._opened or self._dropped):
                self._cond.wait(0.5)
            self.held -= 1
            opened, then = self._opened, self._then
        if opened:
            (then or Reply("ok", content_type="text/plain")).serve(ctx, req)
        else:
            ctx.close_connection = True
            ctx.abort_connection()

    def open(self, then=None):
        with self._cond:
            if then is not None:
                self._then = then
            self._opened = True
            self._cond.notify_all()

    def drop(self):
        with self._cond:
            self._dropped = True
            self._cond.notify_all()

    def wait_held(self, n=1, timeout=10):
        return wait_until(lambda: self.held >= n, timeout, f"{n} request(s) held at the gate")


def hang():
    """Accept the request and never answer (until the test ends)."""
    return Gate()


class _Callable:
    """Wraps a callable(req) -> Reply | str | bytes | dict | None (None: 404)."""

    def __init__(self, fn):
        self.fn = fn

    def serve(self, ctx, req):
        out = self.fn(req)
        if out is None:
            out = Reply("not found", 404, content_type="text/plain")
        elif isinstance(out, (str, bytes)):
            out = Reply(out)
        elif isinstance(out, (dict, list)):
            out = json_reply(out)
        out.serve(ctx, req)


def _as_behaviour(value):
    if hasattr(value, "serve"):
        return value
    if callable(value):
        return _Callable(value)
    if isinstance(value, (str, bytes)):
        return Reply(value)
    if isinstance(value, int):
        return Reply(b"", value, content_type="text/plain")
    raise TypeError(f"cannot serve {value!r}")


# --------------------------------------------------------------------------- HTTP plumbing

class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvelFake/1.0"
    sys_version = ""

    def setup(self):
        self.sni = None
        if isinstance(self.request, ssl.SSLSocket):
            self.request.settimeout(30)
            try:
                self.request.do_handshake()
            except (ssl.SSLError, OSError) as e:
                self.server.service._tls_failure(getattr(self.request, "e2e_sni", None), e)
                raise
            self.sni = getattr(self.request, "e2e_sni", None)
        super().setup()
        self.server.service._conn_opened(self.request)

    def handle(self):
        try:
            super().handle()
        except ssl.SSLError as e:     # e.g. the client rejected our certificate after the handshake
            self.server.service._tls_failure(self.sni, e)

    def finish(self):
        try:
            super().finish()
        finally:
            self.server.service._conn_closed(self.request)

    def abort_connection(self):
        try:
            self.wfile.flush()
        except OSError:
            pass
        try:
            self.request.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.service._dispatch(self)

    do_POST = do_HEAD = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_GET


class _Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, addr, service, tls_context):
        self.service = service
        self.tls_context = tls_context
        super().__init__(addr, _Handler)

    def get_request(self):
        sock, addr = super().get_request()
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if self.tls_context is not None:
            sock = self.tls_context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, addr

    def handle_error(self, request, client_address):
        pass


# --------------------------------------------------------------------------- the service

class FakeService:
    def __init__(self, pki_dir, address="127.0.0.1", https_port=443, http_port=80):
        self.address = address
        self.ports = {"https": https_port, "http": http_port}
        self._lock = threading.Lock()
        self._untrusted_ctx = self._context(pki_dir, "untrusted")
        self._trusted_ctx = self._context(pki_dir, "trusted")
        self._trusted_ctx.sni_callback = self._on_sni
        self._servers = {}
        self._conns = set()
        self.log_path = None
        self.reset()
        self.start_listening()

    # ----- setup
    def _context(self, pki_dir, name):
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(os.path.join(pki_dir, f"{name}-server.crt"), os.path.join(pki_dir, f"{name}-server.key"))
        ctx.set_alpn_protocols(["http/1.1"])
        return ctx

    def _on_sni(self, sslsock, server_name, _ctx):
        sslsock.e2e_sni = server_name
        if server_name and server_name.lower() in self._untrusted_hosts:
            sslsock.context = self._untrusted_ctx

    def reset(self, log_path=None):
        """Back to the defaults for a new test."""
        with self._lock:
            gates = getattr(self, "_gates", [])
            self._routes = {}
            self._gates = []
            self._untrusted_hosts = set()
            self.log = []
            self.reports = []
            self.tls_failures = []
            self.errors = []
            self.log_path = log_path
        for g in gates:
            g.drop()
        self.route("/api/saude", text("ok"))
        self.route("/entrar", Reply(pages.sign_in_page()))
        self.route("/desktop/versao.json", json_reply({"versao": "1.0.0"}))
        if not self.listening():
            self.start_listening()

    def close(self):
        for g in self._gates:
            g.drop()
        self.stop_listening()

    # ----- configuration
    def route(self, path, behaviour=None, host=None, **reply_kw):
        """Serve `path` (exact; with "?query" to match one query only) on `host` (None: any host)
        with `behaviour`: a Reply (reply(), text(), json_reply(), html_page(), redirect(), slow(),
        broken()), a Gate / hang(), a callable(req), a str/bytes body or an int status; or, with
        no behaviour, reply(**reply_kw)."""
        if behaviour is None:
            behaviour = Reply(**reply_kw)
        b = _as_behaviour(behaviour)
        with self._lock:
            self._routes[(host.lower() if host else None, path)] = b
            if isinstance(b, Gate):
                self._gates.append(b)
        return b

    def unroute(self, path, host=None):
        with self._lock:
            self._routes.pop((host.lower() if host else None, path), None)

    def redirects(self, *urls, status=302):
        """A redirect chain: urls[i] (a path on any host, or an absolute https URL) redirects to
        urls[i+1]; the last one is not routed here."""
        for a, b in zip(urls, urls[1:]):
            if a.startswith("http"):
                u = urllib.parse.urlsplit(a)
                self.route(u.path + (f"?{u.query}" if u.query else ""), redirect(b, status), host=u.hostname)
            else:
                self.route(a, redirect(b, status))

    def use_untrusted_cert(self, host, untrusted=True):
        """Serve `host` over TLS with the certificate of the untrusted CA (or back)."""
        with self._lock:
            if untrusted:
                self._untrusted_hosts.add(host.lower())
            else:
                self._untrusted_hosts.discard(host.lower())

    # ----- listener
    def listening(self):
        return bool(self._servers)

    def start_listening(self):
        with self._lock:
            if self._servers:
                return
            for scheme, port in self.ports.items():
                srv = _Server((self.address, port), self, self._trusted_ctx if scheme == "https" else None)
                srv.scheme = scheme
                t = threading.Thread(target=srv.serve_forever, kwargs={"poll_interval": 0.05},
                                     name=f"fake-{scheme}", daemon=True)
                t.start()
                self._servers[scheme] = srv

    def stop_listening(self):
        """Close the listeners and every open connection: new connections are refused."""
        with self._lock:
            servers, self._servers = self._servers, {}
            conns = list(self._conns)
        for srv in servers.values():
            srv.shutdown()
            srv.server_close()
        for c in conns:
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _conn_opened(self, sock):
        with self._lock:
            self._conns.add(sock)

    def _conn_closed(self, sock):
        with self._lock:
            self._conns.discard(sock)

    def _tls_failure(self, sni, err):
        with self._lock:
            self.tls_failures.append((time.monotonic(), sni, repr(err)))

    # ----- serving
    def _dispatch(self, ctx):
        length = int(ctx.headers.get("Content-Length") or 0)
        body = ctx.rfile.read(length) if length > 0 else b""
        host_header = (ctx.headers.get("Host") or ctx.sni or "").strip().lower()
        host = host_header
        port = self.ports[ctx.server.scheme]
        if host.startswith("["):
            host = host.split("]")[0] + "]"
        elif ":" in host:
            host, _, p = host.rpartition(":")
            port = int(p) if p.isdigit() else port
        headers = email.message.Message()
        for k, v in ctx.headers.items():
            headers[k] = v
        req = Request(ctx.command, ctx.server.scheme, host, port, ctx.path, headers, body, ctx.sni)
        self._record(req)
        try:
            if req.path_only == "/__report":
                self._report(ctx, req)
                return
            self._lookup(req).serve(ctx, req)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, socket.timeout):
            ctx.close_connection = True
        except Exception:
            with self._lock:
                self.errors.append(f"{req!r}\n{traceback.format_exc()}")
            ctx.close_connection = True
            try:
                ctx.send_error(500, "fake service handler failed")
            except OSError:
                pass

    def _lookup(self, req):
        with self._lock:
            for key in ((req.host, req.path), (req.host, req.path_only), (None, req.path), (None, req.path_only)):
                if key in self._routes:
                    return self._routes[key]
        return Reply("not found", 404, content_type="text/plain")

    def _record(self, req):
        with self._lock:
            self.log.append(req)
            path = self.log_path
        if path:
            with open(path, "a", encoding="utf-8") as f:
                f.write(f"{req.method} {req.host} {req.path} origin={req.origin or ''}\n")

    def _report(self, ctx, req):
        cors = [("Access-Control-Allow-Origin", req.origin or "*"),
                ("Access-Control-Allow-Methods", "POST, OPTIONS"),
                ("Access-Control-Allow-Headers", "*"),
                ("Access-Control-Allow-Credentials", "true"),
                ("Vary", "Origin")]
        if req.method == "POST":
            try:
                data = json.loads(req.body.decode("utf-8")) if req.body else {}
            except ValueError:
                data = {"raw": req.body.decode("utf-8", "replace")}
            with self._lock:
                self.reports.append(Report(data, req.host, req.origin, req.time))
        ctx.send_response(204)
        for k, v in cors:
            ctx.send_header(k, v)
        ctx.send_header("Content-Length", "0")
        ctx.end_headers()

    # ----- queries
    def requests(self, path=None, host=None, method=None, pred=None, since=None):
        """Logged requests; path matches the path without query (or exactly, when it has "?")."""
        with self._lock:
            log = list(self.log)
        out = []
        for r in log:
            if path is not None and (r.path if "?" in path else r.path_only) != path:
                continue
            if host is not None and r.host != host.lower():
                continue
            if method is not None and r.method != method:
                continue
            if since is not None and r.time < since:
                continue
            if pred is not None and not pred(r):
                continue
            out.append(r)
        return out

    def count(self, path=None, **kw):
        return len(self.requests(path, **kw))

    def wait_request(self, path=None, timeout=10, n=1, **kw):
        """Wait until at least n matching requests are logged; returns the n-th."""
        what = f"request #{n} for {path or 'anything'} {kw or ''}"
        return wait_until(lambda: (lambda rs: rs[n - 1] if len(rs) >= n else None)(self.requests(path, **kw)),
                          timeout, what)

    def assert_no_request(self, path=None, for_seconds=1.0, **kw):
        holds_for(lambda: self.requests(path, **kw), for_seconds, f"unexpected request for {path}")

    def wait_report(self, pred=None, timeout=10, **match):
        """Wait for a report whose fields equal `match` (and for which pred(report) holds)."""
        def find():
            with self._lock:
                reps = list(self.reports)
            for r in reps:
                if all(r.get(k) == v for k, v in match.items()) and (pred is None or pred(r)):
                    return r
            return None
        return wait_until(find, timeout, f"a report matching {match or ''}{' and a predicate' if pred else ''}")

    def wait_reports(self, n, pred=None, timeout=10, **match):
        """Wait until at least n reports match; returns all matching ones."""
        return wait_until(lambda: (lambda rs: rs if len(rs) >= n else None)(self.reports_matching(pred, **match)),
                          timeout, f"{n} reports matching {match or ''}")

    def reports_matching(self, pred=None, **match):
        with self._lock:
            reps = list(self.reports)
        return [r for r in reps if all(r.get(k) == v for k, v in match.items()) and (pred is None or pred(r))]

    def describe(self):
        """Text for failure diagnostics."""
        with self._lock:
            lines = [f"  {r.method} {r.url} origin={r.origin} cookie={r.cookie}" for r in self.log]
            reps = [f"  {r.host}: {dict(r)}" for r in self.reports]
            tls = [f"  {s}: {e}" for _, s, e in self.tls_failures]
            errs = list(self.errors)
        return ("requests:\n" + "\n".join(lines) + "\nreports:\n" + "\n".join(reps)
                + ("\ntls failures:\n" + "\n".join(tls) if tls else "")
                + ("\nhandler errors:\n" + "\n".join(errs) if errs else ""))
