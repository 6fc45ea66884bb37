"""A PDF shown in a window prints its own pages, from Ctrl+P and from the viewer's print button,
and the viewer's save button saves it under the document's own name."""
import os
import subprocess

import pyatspi
import pytest

from harness import a11y
from harness import service as svc
from harness.waiting import wait_until
from nav_pages import page, print_to_file, wait_print_dialogs

PAGES = ["Boleto numero 4711", "Vencimento em dez dias", "Terceira via do boleto"]


def pdf_document(texts):
    """A small PDF with one line of text (Helvetica) on each page."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>"]
    kids = " ".join(f"{3 + 2 * i} 0 R" for i in range(len(texts)))
    objects.append(f"<< /Type /Pages /Kids [{kids}] /Count {len(texts)} >>".encode())
    font = 3 + 2 * len(texts)
    for i, text in enumerate(texts):
        content = f"BT /F1 24 Tf 72 700 Td ({text}) Tj ET".encode()
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 {font} 0 R"
                       f" >> >> /Contents {4 + 2 * i} 0 R >>".encode())
        objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
    objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    out = b"%PDF-1.4\n"
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (n, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return out


def poppler(tool, path):
    return subprocess.run([tool, path, *(["-"] if tool == "pdftotext" else [])], capture_output=True, text=True,
                          check=True).stdout


def show_pdf(app, service, path="/boletos/4711", headers=None):
    service.route(path, svc.reply(pdf_document(PAGES), content_type="application/pdf", headers=headers or {}))
    service.route("/entrar", page("Entrar", f"location.href = {path!r};"))
    app.start()
    service.wait_request(path)
    acc = app.accessible()
    # The viewer is up once its toolbar's buttons are.
    wait_until(lambda: viewer_button(acc, "Print"), 15, "the document viewer")
    return acc


def viewer_button(acc, name):
    acc.refresh()
    for doc in acc.documents():
        b = a11y.find(doc, pred=lambda a: a.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)
                      and a11y.name(a) == name and a11y.showing(a))
        if b is not None:
            return b
    return None


def assert_prints_the_document(out):
    assert "Pages:           3" in poppler("pdfinfo", out)
    text = poppler("pdftotext", out)
    assert [line for line in text.splitlines() if line.strip() and "\f" not in line] == PAGES or \
        [t.strip() for t in text.split("\f") if t.strip()] == PAGES, text


PRINTING = {
    "ctrl+p": lambda app, acc: app.main_window().key("ctrl+p"),
    "viewer's button": lambda app, acc: a11y.click(viewer_button(acc, "Print")),
}


@pytest.mark.parametrize("how", ["ctrl+p", pytest.param("viewer's button", marks=pytest.mark.wayland)])
def test_a_pdf_prints_its_own_pages(app, service, home, how):
    acc = show_pdf(app, service)
    PRINTING[how](app, acc)
    assert_prints_the_document(print_to_file(wait_print_dialogs(acc, 1)[0], home))


@pytest.mark.parametrize("path, headers, saved", [
    ("/boletos/4711", {"Content-Disposition": 'inline; filename="boleto-4711.pdf"'}, "boleto-4711.pdf"),
    ("/notas/nota%20fiscal%2012.pdf", {}, "nota fiscal 12.pdf"),
    ("/notas/2026/12", {}, "12.pdf"),
])
def test_the_viewer_saves_under_the_documents_own_name(app, service, home, path, headers, saved):
    # A file of that name is there already: the download rules give the next free one.
    existing = os.path.join(home.downloads, saved)
    with open(existing, "wb") as f:
        f.write(b"antigo")
    acc = show_pdf(app, service, path, headers)
    a11y.click(viewer_button(acc, "Save"))
    stem, ext = os.path.splitext(saved)
    got = home.wait_download(f"{stem} (2){ext}")
    with open(got, "rb") as f:
        assert f.read() == pdf_document(PAGES)
    with open(existing, "rb") as f:
        assert f.read() == b"antigo"
