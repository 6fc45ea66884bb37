"""A page's file inputs open the desktop's file chooser: its portal where one answers (here a
recording one), GTK's own dialog otherwise; attached to the window, in Portuguese, with the
input's accept list as a filter plus "Todos os arquivos", several files for `multiple`, a folder
for `webkitdirectory`."""
import os
import subprocess
import urllib.parse

import pyatspi
import pytest

from harness import a11y, pages, service as svc, x11
from harness.waiting import wait_until
from nav_pages import click_window

PAGE_FILTER = "Arquivos aceitos pela página"
ALL_FILES = "Todos os arquivos"

# Three file inputs; each reports what the page got from it.
FILES_PAGE = pages.page("Arquivos", body="""
<input id="docs" type="file" accept=".pdf,.XML,image/png" multiple style="display:block;width:300px;height:40px">
<input id="um" type="file" style="display:block;width:300px;height:40px">
<input id="pasta" type="file" webkitdirectory style="display:block;width:300px;height:40px">
<script>
for (const input of document.querySelectorAll('input')) {
  input.addEventListener('change', () => report({input: input.id,
    files: Array.from(input.files).map(f => [f.name, f.webkitRelativePath, f.size])}));
  input.addEventListener('cancel', () => report({input: input.id, cancelled: true}));
}
</script>""")


def open_files_page(app, service):
    service.route("/entrar", svc.Reply(FILES_PAGE))
    app.start()
    acc = app.accessible()
    acc.document("Arquivos")
    return acc


def file_buttons(acc):
    """The page's file inputs, as AT-SPI shows them (push buttons), in document order."""
    doc = acc.document("Arquivos")
    acc.refresh()
    return [a for a in a11y.walk(doc) if a11y.role(a) == pyatspi.ROLE_PUSH_BUTTON and a11y.showing(a)]


def click_input(app, acc, index):
    """The user clicks the index-th file input (a real click: a chooser needs a user's gesture)."""
    button = wait_until(lambda: (lambda b: b[index] if len(b) > index else None)(file_buttons(acc)), 10,
                        "the page's file inputs")
    x, y, w, h = a11y.extents(button)
    click_window(app.main_window(), x + w // 2, y + h // 2)


def make_files(home, *names):
    folder = os.path.join(home.path, "Documentos")
    os.makedirs(folder, exist_ok=True)
    paths = []
    for n in names:
        p = os.path.join(folder, n)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(n)
        paths.append(p)
    return folder, paths


def uri(path):
    return "file://" + urllib.parse.quote(path)


def test_the_portal_gets_the_accept_list_and_several_files_reach_the_page(app, service, home, portal):
    portal.start()
    _, (pdf, xml) = make_files(home, "relatório.pdf", "dados.xml")
    portal.answer([uri(pdf), uri(xml)])
    acc = open_files_page(app, service)
    click_input(app, acc, 0)
    call = portal.wait_chooser()
    got = service.wait_report(input="docs")
    assert got["files"] == [["relatório.pdf", "", len("relatório.pdf".encode())], ["dados.xml", "", 9]]

    assert call["title"] == "Escolher arquivos"
    o = call["options"]
    assert (o["multiple"], o["directory"], o["modal"], o["accept_label"]) == (True, False, True, "_Abrir")
    assert o["filters"] == [
        [PAGE_FILTER, [[0, "*.[pP][dD][fF]"], [0, "*.[xX][mM][lL]"], [1, "image/png"]]],
        [ALL_FILES, [[0, "*"]]],
    ]
    assert o["current_filter"][0] == PAGE_FILTER
    # Attached to the main window.
    assert call["parent"].startswith("x11:") and int(call["parent"][4:], 16) == app.main_window().id


@pytest.mark.parametrize("index, title", [(1, "Escolher arquivo"), (2, "Escolher pasta")], ids=["one", "folder"])
def test_one_file_or_a_folder(app, service, home, portal, index, title):
    portal.start()
    folder, _ = make_files(home, "a.txt", "sub/b.pdf")
    if index == 2:
        # Links that lead out of the folder, and a hidden file: none of them is the folder's.
        _, (outside,) = make_files(home, "../fora.txt")
        os.symlink(outside, os.path.join(folder, "link.txt"))
        os.symlink(home.path, os.path.join(folder, "sub", "casa"))
        make_files(home, ".oculto")
    portal.answer([uri(folder if index == 2 else os.path.join(folder, "a.txt"))])
    acc = open_files_page(app, service)
    click_input(app, acc, index)
    call = portal.wait_chooser()
    assert call["title"] == title
    o = call["options"]
    assert (o["multiple"], o["directory"]) == (False, index == 2)
    assert "filters" not in o, "an input without an accept list gets no filter"
    got = service.wait_report(input="pasta" if index == 2 else "um")
    if index == 2:
        # The files under the folder reach the page, in its subfolders too. The engine takes
        # chosen files by their paths alone, so the page does not see their paths below the
        # folder (webkitRelativePath is empty).
        assert sorted(got["files"]) == [["a.txt", "", 5], ["b.pdf", "", 9]]
    else:
        assert got["files"] == [["a.txt", "", 5]]


def test_a_cancelled_portal_chooser_gives_the_page_nothing(app, service, home, portal):
    portal.start()
    portal.answer([])
    acc = open_files_page(app, service)
    click_input(app, acc, 0)
    portal.wait_chooser()
    wait_until(lambda: portal.calls("Response"), 5, "the portal's answer")
    service.wait_report(input="docs", cancelled=True)
    assert not service.reports_matching(input="docs", pred=lambda r: "files" in r)


def test_without_a_portal_gtks_chooser_opens_attached_with_the_filter(app, service, home):
    folder, (pdf, _txt) = make_files(home, "relatório.pdf", "notas.txt")
    acc = open_files_page(app, service)
    click_input(app, acc, 0)
    dialog = acc.wait_dialog(roles=(pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_DIALOG),
                             pred=lambda d: d.name == "Escolher arquivos")
    # Attached to the main window.
    chooser = x11.wait_window(pid=app.pid, title="Escolher arquivos")
    assert chooser.transient_for() == app.main_window().id
    # The filter: the page's list first, every file second.
    combo = a11y.find(dialog.acc, role_=pyatspi.ROLE_COMBO_BOX)
    assert combo is not None and a11y.name(combo) == PAGE_FILTER or PAGE_FILTER in [
        a11y.name(a) for a in a11y.walk(combo)], [a11y.name(a) for a in a11y.walk(dialog.acc)][:80]
    names = [a11y.name(a) for a in a11y.walk(combo)]
    assert ALL_FILES in names, names
    # The user types the folder's path: the location's completion offers the one file of the
    # folder that the filter lets through (with the text file too it would offer nothing).
    chooser.activate()
    subprocess.run(["xdotool", "key", "ctrl+l"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "10", folder + "/"], check=True)

    def location():
        acc.refresh()
        entry = a11y.find(dialog.acc, role_=pyatspi.ROLE_TEXT)
        return entry is not None and a11y.text_of(entry) == pdf
    wait_until(location, 10, "the location to complete to the PDF")
    subprocess.run(["xdotool", "key", "End"], check=True)  # takes the completion

    # Until GTK has handled End, the completed part is still selected and "Abrir" would take the
    # typed folder alone (and open it) rather than the file: a busy machine showed that.
    def completion_taken():
        acc.refresh()
        entry = a11y.find(dialog.acc, role_=pyatspi.ROLE_TEXT)
        if entry is None or a11y.text_of(entry) != pdf:
            return False
        t = entry.queryText()
        return t.getNSelections() == 0 and t.caretOffset == t.characterCount
    wait_until(completion_taken, 10, "the completion to be taken")
    dialog.click("Abrir")
    got = service.wait_report(input="docs")
    assert got["files"] == [["relatório.pdf", "", len("relatório.pdf".encode())]]
