"""Files dragged from another program onto a service page reach its drag events as a browser
gives them; a paste gives the page's paste event what the clipboard holds (an image and copied
files as files, and the types of text). A drag that a page starts never carries a file."""
import os
import struct
import zlib

import pytest

from desktop_files import Source, describe_page, digest_of, drag, page_point
from harness import a11y, service as svc
from harness.waiting import holds_for, wait_until
from nav_pages import click_window
from test_context_menu import menu_items, right_click


# A drop zone over the whole page: it takes drags (preventDefault in dragover) when `take` is
# true, and reports the first dragover and the drop.
def zone_page(take=True, extra=""):
    return describe_page("""<div id="zone" style="position:fixed;inset:0;background:#eef">zona</div>""" + extra, """
const zone = document.getElementById('zone');
const take = %s;
let told = false;
zone.addEventListener('dragenter', (e) => { if (take) e.preventDefault(); });
zone.addEventListener('dragover', async (e) => {
  if (take) e.preventDefault();
  if (told) return;
  told = true;
  report(Object.assign({event: 'dragover'}, await describe(e.dataTransfer, false)));
});
zone.addEventListener('drop', async (e) => {
  e.preventDefault();
  report(Object.assign({event: 'drop', target: e.target.id, x: e.clientX, y: e.clientY},
                       await describe(e.dataTransfer, true)));
});
""" % ("true" if take else "false"))


@pytest.fixture
def sources():
    started = []
    yield lambda *a: started.append(Source(*a)) or started[-1]
    for s in started:
        s.stop()


def make_file(home, name, data):
    path = os.path.join(home.path, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def about(path, data_type):
    """What a browser's page sees of a dropped file."""
    return {"name": os.path.basename(path), "type": data_type, "size": os.path.getsize(path),
            "modified": int(os.path.getmtime(path) * 1000), "hash": digest_of(path)}


def open_page(app, service, page):
    service.route("/entrar", svc.Reply(page))
    app.start()
    service.wait_report(event="loaded")


def drag_onto_page(app, service, source, x=400, y=300):
    """The user drags the other program's files onto (x, y) of the page."""
    drag(source.centre(), lambda: "begin" in source.lines, page_point(app, x, y),
         lambda: service.reports_matching(event="dragover"))


# ---- drops ---------------------------------------------------------------------------------

@pytest.mark.parametrize("names", [["nota fiscal.pdf"], ["certificado.pfx", "foto.png"]], ids=["one", "two"])
def test_files_dropped_from_another_program_reach_the_page(app, service, home, sources, names):
    types = {"nota fiscal.pdf": "application/pdf", "certificado.pfx": "application/x-pkcs12", "foto.png": "image/png"}
    paths = [make_file(home, n, n.encode() * (i + 2)) for i, n in enumerate(names)]
    source = sources("drag", *paths)
    open_page(app, service, zone_page())
    drag_onto_page(app, service, source)

    over = service.wait_report(event="dragover")
    # While the drag is on its way the page sees the files' names and types, not yet their bytes.
    assert over["types"] == ["Files"]
    assert over["items"] == [["file", types[n]] for n in names]
    assert [(f["name"], f["type"], f["size"]) for f in over["files"]] == [(n, types[n], 0) for n in names]
    got = service.wait_report(event="drop")
    assert got["files"] == [about(p, types[n]) for p, n in zip(paths, names)]
    assert got["types"] == ["Files"] and got["uris"] == ""
    assert got["target"] == "zone" and abs(got["x"] - 400) <= 1 and got["y"] == 300
    wait_until(lambda: "end" in source.lines, 5, "the drag to end")
    assert "failed 1" not in source.lines, "the drop was taken"


def vm_hwm(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmHWM:")) * 1024


def test_a_large_dropped_file_reaches_the_page_without_the_program_holding_it(app, service, home, sources):
    path = os.path.join(home.path, "backup.zip")
    with open(path, "wb") as f:
        for i in range(200):
            f.write(struct.pack("<I", i) * (1024 * 256))  # 200 MiB, every MiB its own
    source = sources("drag", path)
    open_page(app, service, zone_page())
    before = vm_hwm(app.pid)
    drag_onto_page(app, service, source)
    got = service.wait_report(event="drop", timeout=60)
    assert got["files"] == [about(path, "application/zip")]
    grown = vm_hwm(app.pid) - before
    assert grown < 32 * 1024 * 1024, f"the program's peak memory grew by {grown / 2**20:.0f} MiB"


def test_a_file_input_takes_a_dropped_file(app, service, home, sources):
    path = make_file(home, "boleto.pdf", b"%PDF boleto")
    source = sources("drag", path)
    page = describe_page("""<input id="arquivo" type="file" style="position:fixed;inset:0;width:100%;height:100%">""", """
const input = document.getElementById('arquivo');
input.addEventListener('dragover', () => report({event: 'dragover'}), {once: true});
input.addEventListener('change', async () => report({event: 'change', files: await describeFiles(input.files, true)}));
""")
    open_page(app, service, page)
    drag_onto_page(app, service, source)
    got = service.wait_report(event="change")
    assert got["files"] == [about(path, "application/pdf")]


def test_a_drop_that_the_page_does_not_take_does_nothing(app, service, home, sources):
    path = make_file(home, "nota.pdf", b"%PDF nota")
    source = sources("drag", path)
    open_page(app, service, zone_page(take=False))
    drag_onto_page(app, service, source)
    wait_until(lambda: "end" in source.lines, 5, "the drag to end")
    assert "failed 1" in source.lines, "nobody took the drop"
    holds_for(lambda: service.reports_matching(event="drop"), 1, "a drop event")
    assert service.count("/entrar") == 1 and not home.recorded(), "the window stays on the page"


# A draggable element whose drag names a file of the system; dragged by the user onto the
# page's own drop zone or its file input, it must give neither.
OWN_DRAG = """<div id="alca" draggable="true" style="position:fixed;left:20px;top:20px;width:100px;height:60px;background:#fc0;z-index:2">arraste</div>
<input id="arquivo" type="file" style="position:fixed;left:600px;top:200px;width:300px;height:200px;z-index:2">
<script>
document.getElementById('alca').addEventListener('dragstart', (e) => {
  e.dataTransfer.setData('text/uri-list', 'file:///etc/passwd');
  e.dataTransfer.setData('text/plain', 'file:///etc/passwd');
  report({event: 'dragstart'});
});
document.getElementById('arquivo').addEventListener('drop', (e) => report({event: 'drop', target: 'arquivo',
  files: [], uris: e.dataTransfer.getData('text/uri-list'), items: []}));
document.getElementById('arquivo').addEventListener('dragover', (e) => report({event: 'dragover'}));
document.getElementById('arquivo').addEventListener('change', (e) =>
  report({event: 'change', files: Array.from(e.target.files).map((f) => [f.name, f.size])}));
</script>"""


@pytest.mark.parametrize("onto", ["zone", "input"])
def test_a_pages_own_drag_never_carries_a_file(app, service, home, onto):
    open_page(app, service, zone_page(extra=OWN_DRAG))
    drag(page_point(app, 70, 50), lambda: service.reports_matching(event="dragstart"),
         page_point(app, *{"zone": (400, 500), "input": (750, 300)}[onto]),
         lambda: service.reports_matching(event="dragover"))
    got = service.wait_report(event="drop")
    assert got["target"] == {"zone": "zone", "input": "arquivo"}[onto]
    assert got["files"] == [] and got["uris"] in ("", "file:///etc/passwd")
    assert not [i for i in got["items"] if i[0] == "file"]
    if onto == "input":
        holds_for(lambda: service.reports_matching(event="change", pred=lambda r: r["files"]), 1,
                  "the file input to take /etc/passwd")


# ---- pastes --------------------------------------------------------------------------------

def png(width, height, rgb):
    """A PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# A text area whose paste handler reports what it got (an image also decoded: its size and the
# colour of its first pixel), cancelling the paste when the page's `cancel` is set; and an
# editable area without a handler. Each reports its content after an input.
PASTE_PAGE = describe_page("""
<textarea id="campo" style="display:block;width:400px;height:100px"></textarea>
<div id="editavel" contenteditable="true" style="width:400px;height:100px;border:1px solid">x</div>""", """
const campo = document.getElementById('campo');
const editavel = document.getElementById('editavel');
campo.addEventListener('paste', async (e) => {
  const files = Array.from(e.clipboardData.files);
  if (new URLSearchParams(location.search).has('cancelar')) e.preventDefault();
  const got = Object.assign({event: 'paste', trusted: e.isTrusted}, await describe(e.clipboardData, true));
  for (const [i, f] of files.entries()) {
    if (!f.type.startsWith('image/')) continue;
    const bitmap = await createImageBitmap(f);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    got.files[i].image = [bitmap.width, bitmap.height, Array.from(ctx.getImageData(0, 0, 1, 1).data)];
  }
  report(got);
});
campo.addEventListener('input', () => report({event: 'input', value: campo.value}));
editavel.addEventListener('input', () => {
  const img = editavel.querySelector('img');
  const told = () => report({event: 'edited', images: editavel.querySelectorAll('img').length,
                             src: img ? img.src.split(':')[0] : null, width: img ? img.naturalWidth : null});
  if (img && !img.complete) img.onload = told; else told();
});
""")


def open_paste_page(app, service, query=""):
    service.route("/entrar" + query, svc.Reply(PASTE_PAGE))
    if query:
        service.route("/entrar", svc.redirect("/entrar" + query))
    app.start()
    service.wait_report(event="loaded")


def paste_into(app, service, field, query=""):
    """Opens the page, clicks into `field` ("campo" or "editavel") and presses Ctrl+V."""
    open_paste_page(app, service, query)
    click_window(app.main_window(), 200, 50 if field == "campo" else 160)
    app.main_window().key("ctrl+v")


@pytest.mark.parametrize("how", ["keys", "menu"])
def test_a_pasted_image_reaches_the_paste_handler_as_a_file(app, service, home, sources, how):
    path = make_file(home, "tela.png", png(3, 2, (200, 30, 10)))
    sources("image", path)
    if how == "keys":
        paste_into(app, service, "campo")
    else:  # the context menu's Paste (the engine's own label in the C locale)
        open_paste_page(app, service)
        acc = app.accessible()
        right_click(app.main_window(), 200, 50)
        a11y.click(wait_until(lambda: menu_items(acc).get("Paste"), 5, "the menu's Paste"))
    got = service.wait_report(event="paste")
    assert "Files" in got["types"], got["types"]
    assert ["file", "image/png"] in got["items"]
    (image,) = got["files"]
    assert (image["name"], image["type"]) == ("image.png", "image/png")
    assert image["image"] == [3, 2, [200, 30, 10, 255]]


def test_a_pasted_image_goes_into_an_editable_area_as_before(app, service, home, sources):
    path = make_file(home, "tela.png", png(3, 2, (10, 200, 30)))
    sources("image", path)
    paste_into(app, service, "editavel")
    got = service.wait_report(event="edited")
    assert (got["images"], got["src"], got["width"]) == (1, "blob", 3)
    holds_for(lambda: service.reports_matching(event="edited", pred=lambda r: r["images"] > 1), 1,
              "the image pasted twice")


@pytest.mark.parametrize("cancel", [False, True], ids=["pasted", "cancelled"])
def test_a_text_paste_lists_its_types_and_pastes_once_unless_cancelled(app, service, home, sources, cancel):
    sources("text", "olá, mundo", "<b>olá</b>, mundo")
    paste_into(app, service, "campo", "?cancelar" if cancel else "")
    got = service.wait_report(event="paste")
    assert sorted(got["types"]) == ["text/html", "text/plain"]
    assert (got["text"], got["html"], got["files"]) == ("olá, mundo", "<b>olá</b>, mundo", [])
    if cancel:
        holds_for(lambda: service.reports_matching(event="input"), 1, "the cancelled paste's text")
    else:
        assert service.wait_report(event="input")["value"] == "olá, mundo"
        holds_for(lambda: service.reports_matching(event="input", pred=lambda r: r["value"] != "olá, mundo")
                  or len(service.reports_matching(event="paste")) > 1, 1, "the text pasted twice")


def test_files_copied_in_a_file_manager_paste_as_files_and_as_their_text(app, service, home, sources):
    paths = [make_file(home, "contrato.pdf", b"%PDF contrato"), make_file(home, "planilha.csv", b"a;b\n1;2\n")]
    sources("files", *paths)
    paste_into(app, service, "campo")
    got = service.wait_report(event="paste")
    assert got["files"] == [about(paths[0], "application/pdf"), about(paths[1], "text/csv")]
    assert "Files" in got["types"] and got["text"] == "\n".join(paths)
    # The page did not cancel: the engine's own paste puts the text in.
    assert service.wait_report(event="input")["value"] == "\n".join(paths)
