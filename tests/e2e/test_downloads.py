"""Downloads in the main window: saved straight into Baixados under a free name, opened unless the
system would run them, and a warning notice when saving fails, without ever changing a file
that was already there."""
import hashlib
import itertools
import os
import signal
import subprocess
import threading
import time
import urllib.parse

import pyatspi
import pytest

from harness import service as svc
from harness import x11
from harness.waiting import holds_for, scaled, wait_until
from download_page import DownloadPage, attachment
from test_find_bar import find_entry
from test_leave_page import FORM_JS, TYPED, leave_question, start_on_form

PDF = b"%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n"
SCRIPT = b"#!/bin/sh\necho instalado\n"
NOTICE_TITLE = "Orvel Lumatra"
NOTICE_TEXT = "N\u00e3o foi poss\u00edvel salvar o arquivo. Tente de novo."


def uri_path(uri):
    """The local path of a file:// URI, byte for byte."""
    assert uri.startswith("file://"), uri
    return os.fsdecode(urllib.parse.unquote_to_bytes(uri[len("file://"):]))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def snapshot(folder):
    """{name: sha256} of every file in the folder."""
    return {n: hashlib.sha256(read(os.path.join(folder, n))).hexdigest() for n in os.listdir(folder)}


def saved(home, name, body, folder=None, timeout=10):
    """The path of a download that has ended with exactly `body` (until then it is written under
    hidden names beside it)."""
    path = os.path.join(folder or home.downloads, name)
    wait_until(lambda: os.path.exists(path) and read(path) == body, timeout, f"{path} to be saved")
    return path


def opened(home):
    return [uri_path(arg) for role, arg in home.recorded() if role == "files"]


def wait_opened(home, path, timeout=5):
    wait_until(lambda: path in opened(home), timeout, f"{path} to be opened")


def notice_windows(app):
    return x11.dialog_windows(pid=app.pid, title=NOTICE_TITLE)


def wait_notice(app):
    """The failure notice, read over AT-SPI; checks its texts, its one button and that it
    belongs to no window."""
    acc = app.accessible()
    d = acc.wait_dialog(roles=(pyatspi.ROLE_ALERT,), pred=lambda d: NOTICE_TEXT in d.labels())
    assert d.labels() == [NOTICE_TITLE, NOTICE_TEXT]
    assert len(d.buttons()) == 1, d.buttons()
    assert d.title() == NOTICE_TITLE
    assert d.name == NOTICE_TITLE, "named by its title over AT-SPI, not by its type"
    dialogs = notice_windows(app)
    assert dialogs and all(w.transient_for() is None for w in dialogs), "the notice is attached to a window"
    for w in dialogs:
        w.wait_centred()
    return d


@pytest.fixture
def page(service):
    return DownloadPage(service)


def start(app, page):
    app.start()
    page.ready()


# --------------------------------------------------------------------------- names

@pytest.mark.wayland
def test_a_free_name_is_saved_under_exactly_that_name_and_opened(app, service, home, page):
    service.route("/f/relatorio", attachment(PDF, "relatorio.pdf", "application/pdf"))
    start(app, page)
    page.run({"href": "/f/relatorio"})
    path = saved(home, "relatorio.pdf", PDF)
    wait_opened(home, path)
    assert home.downloaded() == ["relatorio.pdf"], "no temporary file or second copy stays behind"
    assert opened(home) == [path]
    app.accessible().assert_no_dialog(1.0)  # no save dialog, no progress display


def test_taken_names_get_the_next_free_number_and_the_old_file_stays(app, service, home, page):
    old = os.path.join(home.downloads, "relatorio.pdf")
    write(old, b"antigo")
    service.route("/f/relatorio", attachment(PDF, "relatorio.pdf", "application/pdf"))
    start(app, page)
    for name in ("relatorio (2).pdf", "relatorio (3).pdf"):
        page.run({"href": "/f/relatorio"})
        wait_opened(home, saved(home, name, PDF))
    assert read(old) == b"antigo"
    assert home.downloaded() == ["relatorio (2).pdf", "relatorio (3).pdf", "relatorio.pdf"]


# The engine itself trims the names that servers send: it drops leading and trailing dots and
# spaces, so ".config" reaches the program as "config" and "nota." as "nota". The rows for names
# that keep their dots are in the unit tables; here every row starts from what the server sends.
@pytest.mark.parametrize("sent, on_disk, name", [
    ("dados", ["dados"], "dados (2)"),
    ("copia.tar.gz", ["copia.tar.gz"], "copia.tar (2).gz"),
    (".config", [".config", "config"], "config (2)"),
    ("nota.", ["nota.", "nota"], "nota (2)"),
    ("   ", [], "arquivo"),
    ("   ", ["arquivo"], "arquivo (2)"),
    ("relatório final.txt", ["relatório final.txt"], "relatório final (2).txt"),
], ids=["no-extension", "two-extensions", "leading-dot", "trailing-dot", "blank", "blank-taken", "utf-8"])
def test_names_follow_the_numbering_rules(app, service, home, page, sent, on_disk, name):
    for n in on_disk:
        write(os.path.join(home.downloads, n), b"antigo " + n.encode())
    before = snapshot(home.downloads)
    service.route("/f/x", attachment(b"novo", sent))
    start(app, page)
    page.run({"href": "/f/x"})
    saved(home, name, b"novo")
    after = snapshot(home.downloads)
    assert set(after) == set(before) | {name}
    assert all(after[n] == before[n] for n in before)


# Whatever names the file, it gets one cleaning: no hidden file, no name that reads otherwise
# than it is, and the extension that decides opening is the one shown.
@pytest.mark.parametrize("source", ["link", "header", "address"])
@pytest.mark.parametrize("sent, name, opens", [
    (".gitconfig", "gitconfig", True),
    (".pam_environment", "pam_environment", True),
    ("recibo\u202egnp.jar", "recibo_gnp.jar", False),
    ("a\nb\x1b[1m\x07.txt", "a_b_[1m_.txt", True),
], ids=["hidden", "hidden-pam", "bidi-override", "controls"])
def test_hostile_names_are_cleaned_alike_from_every_source(app, service, home, page, source, sent, name, opens):
    body = b"conteudo\n"
    if source == "link":
        service.route("/f/x", svc.reply(body, content_type="text/plain"))
        link = {"href": "/f/x", "download": sent}
    elif source == "header":
        disposition = "attachment; filename*=UTF-8''" + urllib.parse.quote(sent, safe="")
        service.route("/f/x", svc.reply(body, headers={"Content-Disposition": disposition}, content_type="text/plain"))
        link = {"href": "/f/x"}
    else:
        if any(ord(c) < 0x20 for c in sent):
            name = "arquivo"  # the engine takes no name from an address with control characters
        path = "/f/" + urllib.parse.quote(sent, safe="")
        service.route(path, svc.reply(body, content_type="application/octet-stream"))
        link = {"href": path, "download": ""}
    home_before = set(os.listdir(home.path))
    start(app, page)
    page.run(link)
    # While it arrives it is written under hidden names: wait until only the whole file is left.
    wait_until(lambda: home.downloaded() == [name], 10, f"{name!r} alone in Baixados")
    path = saved(home, name, body)
    assert set(os.listdir(home.path)) == home_before
    if opens:
        wait_opened(home, path)
    else:
        holds_for(lambda: opened(home), 1.0, "the program to be opened")


@pytest.mark.parametrize("sent", ["../../x.pdf", "/etc/x", "a/b/../../c.pdf", "..\\..\\x.pdf", "..", "."],
                         ids=["parent", "absolute", "inner-parent", "backslashes", "only-parent", "only-dot"])
def test_a_name_with_path_parts_lands_inside_downloads_only(app, service, home, page, sent):
    outside = [os.path.join(home.path, "x.pdf"), os.path.join(os.path.dirname(home.path), "x.pdf"),
               "/etc/x", os.path.join(home.path, "c.pdf"), os.path.join(home.downloads, "..", "..", "x.pdf")]
    assert not any(os.path.exists(p) for p in outside)
    home_before = sorted(os.listdir(home.path))
    service.route("/f/x", attachment(PDF, sent))
    start(app, page)
    page.run({"href": "/f/x"})
    # While it arrives it is written under hidden names, which go as it is renamed: wait for the
    # one file with the bytes.
    def one_whole_file():
        names = home.downloaded()
        try:
            return names[0] if len(names) == 1 and read(os.path.join(home.downloads, names[0])) == PDF else None
        except FileNotFoundError:
            return None
    name = wait_until(one_whole_file, 10, "one file in Baixados")
    assert "/" not in name and name not in (".", "..")
    assert read(os.path.join(home.downloads, name)) == PDF
    assert not any(os.path.exists(p) for p in outside)
    assert sorted(os.listdir(home.path)) == home_before


# --------------------------------------------------------------------------- kinds of links

def test_blob_and_data_download_links_are_saved_like_any_other(app, service, home, page):
    start(app, page)
    page.run({"blob": "a;b\n1;2\n", "type": "text/csv", "download": "gerado.csv"})
    page.run({"data": "data:application/octet-stream;base64,AAECA/8=", "download": "bytes.bin"})
    saved(home, "gerado.csv", b"a;b\n1;2\n")
    saved(home, "bytes.bin", b"\x00\x01\x02\x03\xff")


# The page makes the bytes itself (a fixed pseudo-random sequence), hashes them and saves them
# through a link it never puts into the document, as exports built in a page do.
MADE_BY_PAGE = r"""<script>
addEventListener('load', async function () {
  var size = %d, bytes = new Uint8Array(size), x = 2463534242;
  for (var i = 0; i < size; i++) { x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0; bytes[i] = x & 255; }
  var digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  var hash = Array.from(digest, function (b) { return b.toString(16).padStart(2, '0'); }).join('');
  var blob = new Blob([bytes], { type: 'application/octet-stream' }), a = document.createElement('a');
  a.href = %s ? await new Promise(function (ok) { var r = new FileReader(); r.onload = function () { ok(r.result); }; r.readAsDataURL(blob); })
              : URL.createObjectURL(blob);
  a.download = 'exportacao.bin';
  a.click();
  report({ gerado: true, hash: hash });
});
</script>"""


@pytest.mark.parametrize("kind, mb", [("blob", 5), ("blob", 50), ("blob", 200), ("data", 50)])
def test_large_files_made_by_the_page_are_saved_whole(app, service, home, kind, mb):
    size = mb << 20
    service.route("/entrar", svc.html_page("Entrar", "<h1>Entrar</h1>",
                                           head=MADE_BY_PAGE % (size, "true" if kind == "data" else "false")))
    app.start()
    made = service.wait_report(gerado=True, timeout=60)
    path = os.path.join(home.downloads, "exportacao.bin")
    wait_until(lambda: home.downloaded() == ["exportacao.bin"] and os.path.getsize(path) == size, 60,
               "the whole file in Baixados")
    with open(path, "rb") as f:
        assert hashlib.file_digest(f, "sha256").hexdigest() == made["hash"]
    app.accessible().assert_no_dialog(0.5)


def test_a_plain_link_to_a_type_the_view_cannot_show_is_downloaded(app, service, home, page):
    body = b"PK\x05\x06" + b"\x00" * 18  # an empty zip archive
    service.route("/f/pacote.zip", svc.reply(body, content_type="application/zip"))
    start(app, page)
    page.run({"href": "/f/pacote.zip"})
    saved(home, "pacote.zip", body)


# --------------------------------------------------------------------------- opening

def test_documents_are_opened_but_programs_and_scripts_are_not(app, service, home, page):
    with open("/bin/true", "rb") as f:
        elf = f.read()
    launcher = b"[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n"
    service.route("/f/script", attachment(SCRIPT, "instalar.sh", "application/x-sh"))
    service.route("/f/programa", attachment(elf, "programa"))
    service.route("/f/atalho", attachment(launcher, "atalho.desktop"))
    service.route("/f/relatorio", attachment(PDF, "relatorio.pdf", "application/pdf"))
    start(app, page)
    for link in ("/f/script", "/f/programa", "/f/atalho"):
        page.run({"href": link})
    for name, body in (("instalar.sh", SCRIPT), ("programa", elf), ("atalho.desktop", launcher)):
        saved(home, name, body)
    # The document last: once it is opened, the others would have been handed over before it.
    page.run({"href": "/f/relatorio"})
    pdf = saved(home, "relatorio.pdf", PDF)
    wait_opened(home, pdf)
    holds_for(lambda: [p for p in opened(home) if p != pdf], 1.0, "a program or a script was opened")
    assert opened(home) == [pdf]


# --------------------------------------------------------------------------- failures

def test_a_download_broken_off_mid_body_shows_the_notice_and_changes_nothing(app, service, home, page):
    old = os.path.join(home.downloads, "quebrado.pdf")
    write(old, b"antigo")
    service.route("/f/quebrado", svc.broken(PDF * 50, content_type="application/pdf",
                                            headers={"Content-Disposition": 'attachment; filename="quebrado.pdf"'}))
    service.route("/f/inteiro", attachment(PDF, "inteiro.pdf", "application/pdf"))
    start(app, page)
    page.run({"href": "/f/quebrado"})
    wait_notice(app)
    assert read(old) == b"antigo"
    assert home.downloaded() == ["quebrado.pdf"], "the cut-off file is not left behind"
    assert opened(home) == []
    # The notice does not block: the next download goes through while it is up.
    page.run({"href": "/f/inteiro"})
    wait_opened(home, saved(home, "inteiro.pdf", PDF))
    assert opened(home) == [os.path.join(home.downloads, "inteiro.pdf")]


def test_when_every_numbered_name_is_taken_the_notice_shows_and_no_file_changes(app, service, home, page):
    write(os.path.join(home.downloads, "r.txt"), b"plain")
    for n in range(2, 1000):
        write(os.path.join(home.downloads, f"r ({n}).txt"), f"copy {n}".encode())
    before = snapshot(home.downloads)
    assert len(before) == 999
    service.route("/f/r", attachment(b"novo", "r.txt", "text/plain"))
    start(app, page)
    page.run({"href": "/f/r"})
    wait_notice(app)
    assert service.count("/f/r") == 1
    assert snapshot(home.downloads) == before
    assert opened(home) == []


def test_failures_in_a_row_show_one_notice_at_a_time(app, service, home, page):
    service.route("/f/quebrado", svc.broken(PDF * 50, content_type="application/pdf"))
    start(app, page)
    page.run(*[{"href": "/f/quebrado", "download": "quebrado.pdf"}] * 20, together=True)
    notice = wait_notice(app)
    wait_until(lambda: service.count("/f/quebrado") == 20, 10, "every request")
    holds_for(lambda: len(notice_windows(app)) != 1 and notice_windows(app), 1.5, "more than one notice window")
    notice.click(notice.buttons()[0])
    notice.wait_closed()
    wait_until(lambda: not notice_windows(app), 5, "the notice to close")
    # Once it is closed, the next failure shows it again.
    page.run({"href": "/f/quebrado", "download": "quebrado.pdf"})
    wait_notice(app)
    assert len(notice_windows(app)) == 1
    assert home.downloaded() == []


@pytest.fixture
def small_downloads(home):
    """Baixados on a 64 KiB file system of its own (inside the sandbox's mount namespace)."""
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", home.downloads], check=True)
    yield home.downloads
    subprocess.run(["umount", home.downloads], check=True)


def test_a_full_downloads_folder_shows_the_notice_and_keeps_what_is_there(app, service, home, page, small_downloads):
    write(os.path.join(small_downloads, "grande.bin"), b"antigo")
    before = snapshot(small_downloads)
    service.route("/f/grande", attachment(os.urandom(1 << 20), "grande.bin"))
    start(app, page)
    page.run({"href": "/f/grande"})
    wait_notice(app)
    assert snapshot(small_downloads) == before
    assert opened(home) == []


# --------------------------------------------------------------------------- together

def test_downloads_of_one_name_started_together_land_as_separate_files(app, service, home, page):
    body = PDF * 400
    # The requests are held until all have arrived; then the answers come at once, and their
    # bodies take a while: the downloads pick their names within moments of each other.
    gate = service.route("/f/lento", svc.Gate(attachment(body, "lento.pdf", "application/pdf",
                                                         chunk=4096, chunk_delay=0.1)))
    start(app, page)
    page.run(*[{"href": "/f/lento", "download": ""}] * 5)
    gate.wait_held(5)
    gate.open()
    names = ["lento (2).pdf", "lento (3).pdf", "lento (4).pdf", "lento (5).pdf", "lento.pdf"]
    # While they arrive they are written under hidden names.
    wait_until(lambda: home.downloaded() == names, 30, "every download to end")
    paths = [os.path.join(home.downloads, n) for n in names]
    assert [read(p) == body for p in paths] == [True] * 5
    # Three documents of a page may wait to be opened at a time: the first three to end are.
    wait_until(lambda: len(opened(home)) >= 3, 5, "three documents to be opened")
    assert len(set(opened(home))) == len(opened(home)) and set(opened(home)) <= set(paths)
    app.accessible().assert_no_dialog(0.5)


def numbered(stem, ext, first, last):
    return {f"{stem} ({n}){ext}" for n in range(first, last + 1)}


def numbered_bodies(service, path, size=20_000, **reply_kw):
    """Routes `path` to answers that differ from request to request (a number and filler),
    so a file that got another download's bytes, or half of them, shows. Returns the list
    of bodies sent so far."""
    sent, lock, counter = [], threading.Lock(), itertools.count()

    def answer(req):
        with lock:
            n = next(counter)
            body = (b"%%PDF-1.4 %d\n" % n).ljust(size, b"x")
            sent.append(body)
        return svc.reply(body, content_type="application/pdf", **reply_kw)
    service.route(path, answer)
    return sent


def wait_all_saved(home, names, timeout=30):
    """Every name in Baixados, and nothing else: no temporary file left."""
    wait_until(lambda: set(home.downloaded()) == names, timeout,
               f"exactly {len(names)} files in Baixados")


def contents(home, names):
    return sorted(read(os.path.join(home.downloads, n)) for n in names)


# How a script follows a link: a.click() on a link in the document, on one never put into it
# ("solto"), or an event of its own dispatched on it (new MouseEvent('click') neither bubbles
# nor can be cancelled).
DETACHED = {"solto": True}
DISPATCHED = {"evento": {}}
DETACHED_DISPATCHED = {"solto": True, "evento": {}}


@pytest.mark.parametrize("n, click, link, form", [
    (2, False, "download", {}), pytest.param(24, False, "download", {}, marks=pytest.mark.wayland),
    (2, True, "download", {}), (24, True, "download", {}),
    (2, False, "attachment", {}), (24, True, "attachment", {}),
    (2, False, "download", DETACHED), (24, True, "download", DETACHED),
    (24, False, "download", DETACHED_DISPATCHED), (2, False, "download", DISPATCHED),
    (2, False, "attachment", DETACHED),
], ids=["2", "24", "2-click", "24-click", "2-attachments", "24-attachments-click",
        "2-detached", "24-detached-click", "24-detached-dispatched", "2-dispatched", "2-attachments-detached"])
def test_links_followed_in_one_task_all_arrive_under_free_names(app, service, home, page, n, click, link, form):
    # Links with a download attribute get answers without a name: the attribute names the
    # files. Plain links get attachments that name themselves.
    write(os.path.join(home.downloads, "nome.pdf"), b"antigo")
    if link == "download":
        sent = numbered_bodies(service, "/f/nome")
        follow = {"href": "/f/nome", "download": "nome.pdf", **form}
    else:
        sent = numbered_bodies(service, "/f/nome", headers={"Content-Disposition": 'attachment; filename="nome.pdf"'})
        follow = {"href": "/f/nome", **form}
    start(app, page)
    page.run(*[follow] * n, together=True, click=app.main_window() if click else None)
    names = {"nome.pdf"} | numbered("nome", ".pdf", 2, n + 1)
    wait_all_saved(home, names)
    assert read(os.path.join(home.downloads, "nome.pdf")) == b"antigo"
    assert service.count("/f/nome") == n
    assert contents(home, names - {"nome.pdf"}) == sorted(sent)
    app.accessible().assert_no_dialog(0.5)


@pytest.mark.parametrize("form", [{}, DETACHED, DISPATCHED, DETACHED_DISPATCHED, {"evento": {"bubbles": True}}],
                         ids=["in-document", "detached", "dispatched", "detached-dispatched", "dispatched-bubbling"])
def test_one_link_followed_by_a_script_saves_one_file(app, service, home, page, form):
    sent = numbered_bodies(service, "/f/nome")
    start(app, page)
    page.run({"href": "/f/nome", "download": "nome.pdf", **form})
    wait_until(lambda: sent, 10, "the request")
    saved(home, "nome.pdf", sent[0])
    holds_for(lambda: home.downloaded() != ["nome.pdf"] or service.count("/f/nome") != 1, 1.0,
              "a second request or file")


def test_a_page_that_cancels_its_scripted_click_gets_no_download(app, service, home):
    # The page's own listener on a link that is not in the document, and a dispatched event
    # that it cancels: neither is followed.
    service.route("/f/a", attachment(b"a", "a.txt", "text/plain"))
    service.route("/entrar", svc.html_page("Entrar", "<h1>Entrar</h1>", head=(
        "<script>addEventListener('load', function () {"
        " var a = document.createElement('a'); a.href = '/f/a'; a.download = 'a.txt';"
        " a.addEventListener('click', function (e) { e.preventDefault(); });"
        " a.click(); a.click();"
        " var b = document.createElement('a'); b.href = '/f/a'; b.download = 'b.txt';"
        " b.addEventListener('click', function (e) { e.preventDefault(); });"
        " var followed = b.dispatchEvent(new MouseEvent('click', { cancelable: true }));"
        " report({ cancelado: true, followed: followed, href: a.getAttribute('href') }); });</script>")))
    app.start()
    r = service.wait_report(cancelado=True)
    assert r["followed"] is False and r["href"] == "/f/a", r
    holds_for(lambda: service.count("/f/a") or home.downloaded(), 1.5, "a download")


def test_a_link_whose_uncancelable_click_the_program_took_is_left_as_it_was(app, service, home):
    # The event cannot be cancelled, so the program keeps the engine from following the link by
    # taking its href away while the click runs: the page must find it back at once.
    service.route("/f/a", svc.reply(b"a", content_type="text/plain"))
    service.route("/entrar", svc.html_page("Entrar", "<h1>Entrar</h1>", head=(
        "<script>addEventListener('load', function () {"
        " var a = document.createElement('a'); a.href = '/f/a'; a.download = 'a.txt';"
        " var during = [];"
        " a.addEventListener('click', function () { during.push(a.getAttribute('href')); });"
        " document.body.appendChild(a);"
        " var followed = a.dispatchEvent(new MouseEvent('click', { bubbles: true }));"
        " report({ tomado: true, followed: followed, during: during, href: a.getAttribute('href') }); });</script>")))
    app.start()
    r = service.wait_report(tomado=True)
    assert (r["followed"], r["during"], r["href"]) == (True, ["/f/a"], "/f/a"), r
    saved(home, "a.txt", b"a")
    holds_for(lambda: home.downloaded() != ["a.txt"], 1.0, "a second file")


def test_blob_data_and_named_answers_started_together_keep_their_names_and_bytes(app, service, home, page):
    # The name an answer gives itself comes before the link's; without one, the link's name.
    service.route("/f/nomeado", attachment(PDF, "do servidor.pdf", "application/pdf"))
    start(app, page)
    page.run({"blob": "a;b\n1;2\n", "type": "text/csv", "download": "gerado.csv"},
             {"blob": "c;d\n3;4\n", "type": "text/csv", "download": "gerado.csv"},
             {"data": "data:application/octet-stream;base64,AAECA/8=", "download": "bytes.bin"},
             {"data": "data:application/octet-stream;base64,BQY=", "download": "bytes.bin"},
             {"href": "/f/nomeado", "download": "do link.pdf"},
             {"href": "/f/nomeado", "download": ""},
             together=True)
    wait_all_saved(home, {"gerado.csv", "gerado (2).csv", "bytes.bin", "bytes (2).bin",
                          "do servidor.pdf", "do servidor (2).pdf"})
    assert contents(home, ["gerado.csv", "gerado (2).csv"]) == [b"a;b\n1;2\n", b"c;d\n3;4\n"]
    assert contents(home, ["bytes.bin", "bytes (2).bin"]) == [b"\x00\x01\x02\x03\xff", b"\x05\x06"]
    assert contents(home, ["do servidor.pdf", "do servidor (2).pdf"]) == [PDF, PDF]


def test_a_failure_among_downloads_started_together_shows_the_notice_and_the_others_arrive(app, service, home, page):
    write(os.path.join(home.downloads, "quebrado.pdf"), b"antigo")
    service.route("/f/quebrado", svc.broken(PDF * 50, content_type="application/pdf"))
    service.route("/f/inteiro", svc.reply(PDF, content_type="application/pdf"))
    start(app, page)
    page.run({"href": "/f/inteiro", "download": "inteiro.pdf"}, {"href": "/f/inteiro", "download": "inteiro.pdf"},
             {"href": "/f/quebrado", "download": "quebrado.pdf"}, together=True)
    wait_notice(app)
    wait_all_saved(home, {"quebrado.pdf", "inteiro.pdf", "inteiro (2).pdf"})
    assert contents(home, ["inteiro.pdf", "inteiro (2).pdf"]) == [PDF, PDF]
    assert read(os.path.join(home.downloads, "quebrado.pdf")) == b"antigo"


FOREIGN = "https://" + svc.FOREIGN_HOST + "/ajuda"


def test_a_download_redirected_off_the_service_is_handed_to_the_browser_not_saved(app, service, home, page):
    # An open redirect of the service, or a misrouted storage host: the file of the other site
    # reaches the user through the browser, never saved or opened by the program. A redirect
    # within the service is followed as before.
    foreign = f"https://{svc.FOREIGN_HOST}/arquivos/fatura.pdf"
    plain = f"http://{svc.SERVICE_HOST}/arquivos/fatura.pdf"
    service.redirects("/f/fora", foreign)
    service.redirects("/f/claro", plain)
    service.redirects("/f/dentro", "/f/fatura")
    for host in (svc.FOREIGN_HOST, None):
        service.route("/arquivos/fatura.pdf", attachment(PDF, "fatura.pdf", "application/pdf"), host=host)
    service.route("/f/fatura", attachment(PDF, "fatura.pdf", "application/pdf"))
    start(app, page)
    page.run({"href": "/f/fora", "download": "fora.pdf"}, {"href": "/f/claro", "download": "claro.pdf"},
             {"href": "/f/dentro", "download": "dentro.pdf"}, together=True)
    kept = saved(home, "fatura.pdf", PDF)
    wait_opened(home, kept)
    for url in (foreign, plain):
        home.wait_recorded(role="browser", arg=url)
    app.accessible().assert_no_dialog(for_seconds=1.0)
    assert sorted(home.recorded()) == sorted([("browser", foreign), ("browser", plain), ("files", "file://" + kept)])
    assert home.downloaded() == ["fatura.pdf"]


@pytest.mark.parametrize("order", ["page-first", "unanswered-first", "page-last", "foreign-last"])
def test_links_followed_with_a_download_link_keep_the_later_navigation(app, service, home, page, order):
    service.route("/f/a", attachment(b"a", "a.txt", "text/plain"))
    service.route("/outra", svc.html_page("Outra", "<p>outra</p>", report_on_load={"page": "outra"}))
    gate = service.route("/sem-resposta", svc.Gate())
    links = {"page-first": ["/outra", "/f/a"], "unanswered-first": ["/sem-resposta", "/f/a"],
             "page-last": ["/f/a", "/outra"], "foreign-last": ["/f/a", FOREIGN]}[order]
    start(app, page)
    page.run(*[{"href": h} for h in links], together=True)
    if order == "unanswered-first":  # the connection closes without an answer
        gate.wait_held(1)
        gate.drop()
    saved(home, "a.txt", b"a")
    if order == "page-last":
        service.wait_report(page="outra")
    elif order == "foreign-last":
        home.wait_recorded(role="browser", arg=FOREIGN)
    else:  # the later navigation, a download, leaves the page where it was
        holds_for(lambda: service.reports_matching(page="outra"), 1.0, "the earlier link's page was shown")
    assert home.downloaded() == ["a.txt"]
    app.accessible().assert_no_dialog(0.5)


def test_two_location_changes_in_one_task_keep_only_the_later(app, service, home):
    service.route("/f/a", attachment(b"a", "a.txt", "text/plain"))
    service.route("/f/b", attachment(b"b", "b.txt", "text/plain"))
    service.route("/entrar", svc.html_page("Entrar", "<h1>Entrar</h1>", head=(
        "<script>addEventListener('load', function () {"
        " location.href = '/f/a'; location.href = '/f/b'; report({ idas: 2 }); });</script>")))
    app.start()
    service.wait_report(idas=2)
    saved(home, "b.txt", b"b")
    holds_for(lambda: service.count("/f/a") or home.downloaded() != ["b.txt"], 1.0, "the earlier navigation")


def test_a_burst_of_200_downloads_arrives_whole_while_the_window_answers(app, service, home, page):
    write(os.path.join(home.downloads, "nome.pdf"), b"antigo")
    # Each answer takes a while, so the burst is still running when the keys are pressed.
    sent = numbered_bodies(service, "/f/nome", size=40_000, chunk=8192, chunk_delay=0.05)
    start(app, page)
    page.run(*[{"href": "/f/nome", "download": "nome.pdf"}] * 200, together=True, timeout=20)
    w = app.main_window()
    w.key("ctrl+f")
    acc = app.accessible()
    wait_until(lambda: find_entry(acc.acc), 5, "the find bar")
    w.key("Escape")
    wait_until(lambda: find_entry(acc.acc) is None, 5, "the find bar to close")
    assert len(home.downloaded()) < 201, "the burst was over before the keys were tried"
    names = {"nome.pdf"} | numbered("nome", ".pdf", 2, 201)
    wait_all_saved(home, names, timeout=120)
    assert read(os.path.join(home.downloads, "nome.pdf")) == b"antigo"
    assert contents(home, names - {"nome.pdf"}) == sorted(sent)
    new = {os.path.join(home.downloads, n) for n in names - {"nome.pdf"}}
    wait_until(lambda: opened(home), 10, "the first documents to be opened")
    holds_for(lambda: len(opened(home)) != len(set(opened(home))) or not set(opened(home)) <= new, 1.0,
              "a file opened twice, or one that is not new")
    app.quit()


def burst_page(service, n):
    """A page that starts n downloads of documents with names of their own at once (each answer
    is small, so they all end within a few seconds)."""
    service.route("/f/doc", lambda req: svc.reply(b"%PDF-1.4 " + urllib.parse.urlsplit(req.path).query.encode() + b"\n%%EOF\n",
                                                  content_type="application/pdf"))
    return [{"href": f"/f/doc?n={i}", "download": f"doc-{i}.pdf"} for i in range(n)]


def roundtrip(window, acc):
    """Seconds from Ctrl+F to the find bar showing and from Esc to its closing: how long the
    window takes to answer the user."""
    began = time.monotonic()
    window.key("ctrl+f")
    wait_until(lambda: find_entry(acc.acc), 30, "the find bar")
    window.key("Escape")
    wait_until(lambda: find_entry(acc.acc) is None, 30, "the find bar to close")
    return time.monotonic() - began


BURST = 2000


def test_a_burst_of_documents_is_saved_whole_opens_only_a_few_and_the_window_keeps_answering(app, service, home,
                                                                                               page):
    links = burst_page(service, BURST)
    start(app, page)
    w, acc = app.main_window(), app.accessible()
    idle = roundtrip(w, acc)
    began = time.monotonic()
    clicks = threading.Thread(target=page.run, args=links, kwargs={"together": True, "timeout": 60})
    clicks.start()
    names = {f"doc-{i}.pdf" for i in range(BURST)}
    busy = []
    while set(home.downloaded()) != names and len(busy) < 100:
        busy.append(roundtrip(w, acc))
    clicks.join()
    wait_all_saved(home, names, timeout=60)
    print(f"window answered in {idle:.2f} s idle, at most {max(busy):.2f} s in {len(busy)} tries during the burst;"
          f" {len(opened(home))} documents opened")
    assert all(read(os.path.join(home.downloads, f"doc-{i}.pdf")) == b"%%PDF-1.4 n=%d\n%%%%EOF\n" % i
               for i in range(BURST))
    assert max(busy) < idle + scaled(1.0), f"the window took {max(busy):.1f} s to answer"
    # At most three documents wait to be opened at a time, each until 3 s after its launch: in t
    # seconds each of the three can have been launched t / 3 + 1 times, however long the burst
    # took on a busy machine; a page that floods the desktop would open thousands.
    def a_few():
        return 3 * (int((time.monotonic() - began) / 3) + 1)
    holds_for(lambda: len(opened(home)) > a_few(), 1.0, "more documents opened than a few")
    assert len(opened(home)) == len(set(opened(home)))
    app.quit()


# --------------------------------------------------------------------------- quitting while downloads run

ONE_RUNNING = "Um download ainda n\u00e3o terminou."
ONE_CANCELLED = "Se voc\u00ea sair agora, ele ser\u00e1 cancelado."


class Trickle:
    """An attachment whose first `first` bytes are sent at once, and the rest only once the test
    calls release() (or after a minute, so that no thread is left waiting)."""

    def __init__(self, body, name, first=64 * 1024):
        self.body, self.name, self.first = body, name, first
        self.released = threading.Event()

    def serve(self, ctx, req):
        ctx.send_response(200)
        ctx.send_header("Content-Type", "application/octet-stream")
        ctx.send_header("Content-Length", str(len(self.body)))
        ctx.send_header("Content-Disposition", f'attachment; filename="{self.name}"')
        ctx.end_headers()
        ctx.wfile.write(self.body[:self.first])
        ctx.wfile.flush()
        self.released.wait(60)
        ctx.wfile.write(self.body[self.first:])
        ctx.wfile.flush()

    def release(self):
        self.released.set()


def everything_in(folder):
    """Every entry, hidden ones too."""
    return sorted(os.listdir(folder))


def wait_writing(home, trickles):
    """Until each download has written its first bytes, under a name that is not its own."""
    def writing():
        sizes = [os.path.getsize(os.path.join(home.downloads, n)) for n in everything_in(home.downloads)]
        return sum(sizes) >= sum(t.first for t in trickles)
    wait_until(writing, 10, "the downloads to be under way")


def downloads_question(app, text=ONE_RUNNING):
    return app.accessible().wait_dialog(pred=lambda d: text in d.labels())


def start_trickling(app, service, page, home, *names):
    trickles = []
    for n, name in enumerate(names):
        trickles.append(service.route(f"/f/lento{n}", Trickle(os.urandom(256 * 1024), name)))
    start(app, page)
    page.run(*[{"href": f"/f/lento{n}"} for n in range(len(names))], together=True)
    wait_writing(home, trickles)
    return trickles


QUITTING = {
    "ctrl+q": lambda w: w.key("ctrl+q"),
    "ctrl+w": lambda w: w.key("ctrl+w"),
    "close button": lambda w: w.close(),
}


@pytest.mark.parametrize("action", QUITTING)
def test_quitting_while_a_download_runs_asks_and_enter_keeps_it(app, service, home, page, action):
    (trickle,) = start_trickling(app, service, page, home, "nota.pdf")
    # Nothing under the real name while it runs.
    assert "nota.pdf" not in everything_in(home.downloads)
    w = app.main_window()
    QUITTING[action](w)
    question = downloads_question(app)
    assert question.labels() == [ONE_RUNNING, ONE_CANCELLED]
    assert question.buttons() == ["Continuar baixando", "Sair"]
    owner = x11.wait_dialog_window(pid=app.pid)
    assert owner.transient_for() == w.id, "the question is attached to the window"
    owner.key("Return")
    question.wait_closed()
    assert w.exists() and app.run.proc.poll() is None, "the program goes on"
    trickle.release()
    saved(home, "nota.pdf", trickle.body)
    assert everything_in(home.downloads) == ["nota.pdf"]


@pytest.mark.parametrize("action", QUITTING)
def test_sair_cancels_the_downloads_and_leaves_nothing(app, service, home, page, action):
    write(os.path.join(home.downloads, "nota.pdf"), b"antigo")
    start_trickling(app, service, page, home, "nota.pdf", "nota.pdf", "outro.zip")
    QUITTING[action](app.main_window())
    question = downloads_question(app, "3 downloads ainda n\u00e3o terminaram.")
    assert question.labels() == ["3 downloads ainda n\u00e3o terminaram.",
                                 "Se voc\u00ea sair agora, eles ser\u00e3o cancelados."]
    question.click("Sair")
    assert app.wait_exit(10) == 0
    assert everything_in(home.downloads) == ["nota.pdf"]
    assert read(os.path.join(home.downloads, "nota.pdf")) == b"antigo"


def test_a_download_that_ends_under_the_question_changes_nothing_of_it(app, service, home, page):
    first, second = start_trickling(app, service, page, home, "primeiro.pdf", "segundo.pdf")
    app.main_window().key("ctrl+q")
    text = "2 downloads ainda n\u00e3o terminaram."
    question = downloads_question(app, text)
    first.release()
    saved(home, "primeiro.pdf", first.body)
    assert text in question.labels() and not question.gone()
    question.click("Sair")
    assert app.wait_exit(10) == 0
    assert everything_in(home.downloads) == ["primeiro.pdf"]
    assert read(os.path.join(home.downloads, "primeiro.pdf")) == first.body


def test_the_downloads_are_asked_about_before_the_page_and_cancelar_there_keeps_them(app, service, home):
    trickle = service.route("/f/lento", Trickle(os.urandom(256 * 1024), "nota.pdf"))
    w = start_on_form(app, service, on_load=FORM_JS + (" var a = document.createElement('a');"
                                                       " a.href = '/f/lento'; a.download = ''; a.click();"))
    acc = app.accessible()
    acc.wait_text(TYPED, title="Entrar")
    wait_writing(home, [trickle])
    w.key("ctrl+q")
    downloads_question(app).click("Sair")
    leave_question(acc).click("Cancelar")
    holds_for(lambda: app.run.proc.poll() is not None, 1.0, "the program ended")
    trickle.release()
    saved(home, "nota.pdf", trickle.body)
    assert everything_in(home.downloads) == ["nota.pdf"]


def test_the_session_ending_does_not_ask_and_leaves_nothing(app, service, home, page):
    start_trickling(app, service, page, home, "nota.pdf")
    assert app.end_with_signal(signal.SIGTERM) == 0
    assert everything_in(home.downloads) == []


def test_a_killed_program_leaves_no_file_under_the_real_name_and_the_next_start_clears_its_own(
        app, service, home, page):
    write(os.path.join(home.downloads, "nota.pdf"), b"antigo")
    service.route("/f/pronto", attachment(PDF, "pronto.pdf", "application/pdf"))
    start(app, page)
    page.run({"href": "/f/pronto"})
    saved(home, "pronto.pdf", PDF)
    trickle = service.route("/f/lento", Trickle(os.urandom(256 * 1024), "nota.pdf"))
    page.run({"href": "/f/lento"})
    wait_writing(home, [trickle])
    theirs = {"nota.pdf", "pronto.pdf"}
    assert not set(everything_in(home.downloads)) - theirs - {n for n in everything_in(home.downloads)
                                                              if n.startswith(".")}, \
        "while it runs, only hidden files of its own"
    app.kill()
    assert not {n for n in everything_in(home.downloads) if not n.startswith(".")} - theirs
    app.start()
    wait_until(lambda: everything_in(home.downloads) == ["nota.pdf", "pronto.pdf"], 10,
               "what the killed program left to be removed")
    assert read(os.path.join(home.downloads, "nota.pdf")) == b"antigo"
    assert read(os.path.join(home.downloads, "pronto.pdf")) == PDF


# --------------------------------------------------------------------------- no Downloads folder

@pytest.mark.parametrize("xdg_dir", [None, "$HOME/"], ids=["none-named", "home-folder-itself"])
def test_without_a_downloads_folder_files_go_to_a_new_private_downloads_folder(app, service, home, page, xdg_dir):
    """Never into the home folder itself: a link's ".gitconfig" there is read by git at its next start."""
    home.remove_user_dirs()
    if xdg_dir:
        with open(home.user_dirs_path, "w") as f:
            f.write(f'XDG_DOWNLOAD_DIR="{xdg_dir}"\n')
    folder = os.path.join(home.path, "Downloads")
    service.route("/f/relatorio", attachment(PDF, "relatorio.pdf", "application/pdf"))
    service.route("/f/config", svc.reply(b"[core]\n", content_type="text/plain"))
    home_before = set(os.listdir(home.path))
    start(app, page)
    assert not os.path.exists(folder), "made only when a file comes"
    for name in ("relatorio.pdf", "relatorio (2).pdf"):
        page.run({"href": "/f/relatorio"})
        wait_opened(home, saved(home, name, PDF, folder=folder))
    page.run({"href": "/f/config", "download": ".gitconfig"})
    saved(home, "gitconfig", b"[core]\n", folder=folder)
    assert os.stat(folder).st_mode & 0o777 == 0o700
    assert set(os.listdir(home.path)) == home_before | {"Downloads"}
    assert home.downloaded() == []


def test_a_downloads_folder_that_cannot_be_made_shows_the_notice(app, service, home, page):
    home.remove_user_dirs()
    write(os.path.join(home.path, "Downloads"), b"not a folder")
    service.route("/f/relatorio", attachment(PDF, "relatorio.pdf", "application/pdf"))
    start(app, page)
    page.run({"href": "/f/relatorio"})
    wait_notice(app)
    assert read(os.path.join(home.path, "Downloads")) == b"not a folder"
    assert not os.path.exists(os.path.join(home.path, "relatorio.pdf"))
    assert opened(home) == []
