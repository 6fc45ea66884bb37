"""The demo's inside: the fake service with the demo pages, a throw-away HOME whose default handlers
are recorders, and the program on the user's display. Started by demo/run.sh inside the sandbox
(namespaces, hosts, test CA, private session bus); it ends when the program ends.

Prints to the terminal what the program does that a user would otherwise see elsewhere: the
service's requests, every address handed to the system, every file that lands in Baixados.
DEMO_SMOKE=1 ends the demo once its page has run in the program (a check of the demo itself)."""
import base64
import json
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from harness import pages  # noqa: E402
from harness import service as svc  # noqa: E402
from harness.home import Home  # noqa: E402

SANDBOX = os.environ["SANDBOX"]
ROLE_NAMES = {"browser": "navegador", "mail": "e-mail", "phone": "telefone", "messaging": "mensagens",
              "files": "arquivos"}
PUBLISHED = {
    "versao": "1.1.0",
    "notas": "Recibos com QR code, relatórios mais rápidos e impressão com acentos corrigida.",
    "linux": svc.BASE_URL + "/baixar",
}
QUIET = ("/__report", "/demo/estado")


def say(text):
    print(f"demo: {text}", flush=True)


def read(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return f.read()


def tiny_pdf(text):
    """A one-page PDF showing `text` (ASCII)."""
    stream = f"BT /F1 24 Tf 72 720 Td ({text}) Tj ET".encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
        b" /Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out, offsets = bytearray(b"%PDF-1.4\n"), []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def make_home():
    home = Home(os.path.join(SANDBOX, "demo"), os.path.join(SANDBOX, "run"))
    # An older file of the same name, so that the download has to pick another one.
    with open(os.path.join(home.downloads, "relatorio.pdf"), "wb") as f:
        f.write(tiny_pdf("relatorio antigo - fica como esta"))
    return home


def restrita(req):
    """A page behind a user name and password (HTTP Basic): demo / demo."""
    if req.headers.get("Authorization") == "Basic " + base64.b64encode(b"demo:demo").decode():
        return svc.html_page("Área restrita", "<h1>Área restrita</h1>"
                             '<p><a href="/entrar">Voltar à página de entrada</a></p>')
    return svc.html_page("Acesso negado", "<h1>Acesso negado</h1><p>O servidor respondeu 401.</p>"
                         '<p><a href="/entrar">Voltar à página de entrada</a></p>', status=401,
                         headers={"WWW-Authenticate": 'Basic realm="demo"'})


def routes(service, home):
    def estado(_req):
        return svc.json_reply({"entregas": [[ROLE_NAMES.get(role, role), arg] for role, arg in home.recorded()],
                               "baixados": home.downloaded()},
                              headers={"Cache-Control": "no-store"})

    service.route("/entrar", svc.Reply(read("entrar.html")))
    service.route("/demo/outra", svc.html_page(
        "Painel", '<h1>Painel</h1><p>Esta página do serviço abriu na janela do programa.</p>'
                  '<p><a href="/entrar">Voltar à página de entrada</a></p>'))
    service.route("/demo/recibo.html", svc.Reply(read("recibo.html")))
    service.route("/demo/relatorio.pdf", svc.reply(
        tiny_pdf("Relatorio de demonstracao - novo"), content_type="application/pdf",
        headers={"Content-Disposition": 'attachment; filename="relatorio.pdf"'}))
    service.route("/demo/estado", estado)
    service.route("/demo/lenta", svc.Reply(pages.page("Página lenta", "<h1>Página lenta</h1>"
                                                      '<p><a href="/entrar">Voltar à página de entrada</a></p>'),
                                           delay=4.0))
    service.route("/demo/restrita", restrita)
    service.route("/desktop/versao.json", svc.json_reply(PUBLISHED))
    service.route("/baixar", svc.html_page("Baixar", "<h1>Baixar o Orvel Lumatra</h1>"))


class Watcher(threading.Thread):
    """Echoes new requests, hand-overs and downloads to the terminal."""

    def __init__(self, service, home):
        super().__init__(daemon=True)
        self.service, self.home = service, home
        self.stop = threading.Event()

    def run(self):
        seen_req = seen_rec = 0
        seen_files = set(self.home.downloaded())
        while not self.stop.wait(0.2):
            log = self.service.requests()
            for r in log[seen_req:]:
                if r.path_only not in QUIET:
                    say(f"service got {r.method} {r.scheme}://{r.host}{r.path}")
            seen_req = len(log)
            rec = self.home.recorded()
            for role, arg in rec[seen_rec:]:
                say(f"handed to the system's {ROLE_NAMES.get(role, role)} handler: {arg}")
            seen_rec = len(rec)
            files = set(self.home.downloaded())
            for name in sorted(files - seen_files):
                p = os.path.join(self.home.downloads, name)
                say(f"new file in Baixados: {name} ({os.path.getsize(p)} bytes)")
            seen_files = files


def program_env(home):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DEMO_STAGE", "SANDBOX", "GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID")}
    lang = os.environ.get("LANG", "")
    env.update(home.env())
    if "UTF-8" in lang.upper() or "UTF8" in lang.upper():
        env["LANG"] = lang
    env["XDG_DATA_DIRS"] = os.path.join(SANDBOX, "share")
    return env


def main():
    binary = os.environ["ORVEL_BIN"]
    with open(os.path.join(SANDBOX, "demo.pid"), "w") as f:
        f.write(str(os.getpid()))
    home = make_home()
    service = svc.FakeService(os.path.join(SANDBOX, "pki"))
    service.reset(log_path=home.requests_log)
    routes(service, home)
    watcher = Watcher(service, home)
    watcher.start()

    say(f"fake service on https://{svc.SERVICE_HOST} (and {', '.join(h for h in svc.HOSTS if h != svc.SERVICE_HOST)})")
    say(f"HOME for this run: {home.path}; Baixados already holds relatorio.pdf")
    say("starting the program; close its window (or press Ctrl+Q in it) to end the demo")
    log_path = os.path.join(SANDBOX, "orvel-lumatra.log")
    with open(log_path, "wb") as log:
        proc = subprocess.Popen([binary], env=program_env(home), cwd=home.path, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=log)
    stopped = []

    def stop(*_):
        stopped.append(True)
        proc.terminate()
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    smoke = os.environ.get("DEMO_SMOKE") == "1"
    if smoke:
        # A check of the demo itself: end as soon as the demo page runs its script in the program.
        threading.Thread(target=lambda: (service.wait_request("/demo/estado", timeout=60), stop()),
                         daemon=True).start()
    rc = proc.wait()
    time.sleep(0.3)
    watcher.stop.set()
    watcher.join()
    with open(log_path, encoding="utf-8", errors="replace") as f:
        errors = [ln.rstrip() for ln in f if "erro ao abrir" in ln or "cannot open display" in ln]
    for ln in errors:
        say(f"the program said: {ln}")
    ended = "was stopped" if stopped else f"ended with status {rc}"
    say(f"the program {ended}; {len(home.recorded())} hand-over(s); Baixados: {', '.join(home.downloaded())}")
    service.close()
    if smoke:
        up = bool(service.requests("/demo/estado"))
        say("smoke check: " + ("the demo page ran in the program" if up else "the demo page never ran"))
        return 0 if up else 1
    if stopped:
        return 130
    return 0 if rc == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
