"""The page's context menu keeps copying, editing and history items and drops everything that
would open another window, download or inspect. The sandbox runs in the C locale, so the engine's
items carry their English labels."""
import pyatspi

from harness import a11y, x11
from harness import service as svc
from harness.waiting import wait_until
from nav_pages import assert_no_other_window
from test_find_bar import widgets
from test_media import serve_clips

SVG = b'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120"><rect width="200" height="120" fill="#c33"/></svg>'
BODY = ('<a href="/destino" style="position:absolute;left:20px;top:20px;width:300px;height:80px;display:block">um link</a>'
        '<img src="/imagem.svg" style="position:absolute;left:20px;top:140px;width:200px;height:120px">'
        '<textarea id="campo" style="position:absolute;left:20px;top:300px;width:300px;height:80px">texto</textarea>'
        '<video controls src="/clip.webm" style="position:absolute;left:400px;top:20px;width:320px;height:240px"></video>'
        '<audio controls src="/clip.mp3" style="position:absolute;left:400px;top:300px;width:300px;height:60px"></audio>'
        '<p style="position:absolute;left:600px;top:400px">fundo</p>')
HEAD = ("<script>document.addEventListener('input', function (e) {"
        " report({field: e.target.value}); });</script>")

# Where to click, what must stay and what must go. The engine's own labels.
MENUS = [
    ("link", (100, 50), {"Open Link", "Copy Link Location"}, {"Open Link in New Window", "Download Linked File"}),
    ("image", (100, 200), {"Copy Image", "Copy Image Address"}, {"Open Image in New Window", "Save Image As"}),
    ("text field", (100, 340), {"Cut", "Copy", "Paste", "Delete", "Select All"}, set()),
    ("video", (560, 140), {"Copy Video Link Location", "Play", "Mute"}, {"Open Video in New Window", "Download Video"}),
    ("audio", (430, 320), {"Copy Audio Link Location", "Play", "Mute"}, {"Open Audio in New Window", "Download Audio"}),
    ("page", (700, 500), {"Back", "Forward", "Reload"}, set()),
]
NEVER = {"Inspect Element", "Open Frame in New Window"}


def menu_items(acc):
    return {a11y.name(a): a for a in widgets(acc.acc) if a11y.role(a) == pyatspi.ROLE_MENU_ITEM and a11y.showing(a)}


def right_click(window, x, y):
    window.activate()
    x11._run("xdotool", "mousemove", "--window", str(window.id), str(x), str(y), "click", "3")


def test_context_menus_keep_copy_edit_and_history_and_drop_new_windows_downloads_and_the_inspector(app, service, home):
    service.route("/imagem.svg", svc.reply(SVG, content_type="image/svg+xml"))
    serve_clips(service)
    service.route("/entrar", svc.html_page("Entrar", BODY, head=HEAD, report_on_load={"page": "entrar"}))
    app.start()
    service.wait_report(page="entrar")
    w = app.main_window()
    acc = app.accessible()
    for what, (x, y), kept, dropped in MENUS:
        right_click(w, x, y)
        items = wait_until(lambda: (lambda m: m if kept <= set(m) else None)(menu_items(acc)), 5,
                           f"the {what}'s menu with {sorted(kept)}")
        assert not (dropped | NEVER) & set(items), f"{what}: {sorted(items)}"
        x11._run("xdotool", "key", "Escape")
        wait_until(lambda: not menu_items(acc), 5, "the menu to close")

    # "Copy Link Location" works: pasted into the field, the page sees the link's address.
    right_click(w, 100, 50)
    a11y.click(wait_until(lambda: menu_items(acc).get("Copy Link Location"), 5, "Copy Link Location"))
    wait_until(lambda: not menu_items(acc), 5, "the menu to close")
    x11._run("xdotool", "mousemove", "--window", str(w.id), "100", "340", "click", "1")
    w.key("ctrl+a", "ctrl+v")
    service.wait_report(field=svc.BASE_URL + "/destino")
    assert service.requests("/destino") == []
    assert_no_other_window(app, 0.5)
    assert home.recorded() == [] and home.downloaded() == []


def test_open_link_on_a_foreign_link_inside_a_frame_hands_the_address_over(app, service, home):
    # The user's choice in the menu counts as their click inside the frame: the address leaves
    # for the browser, as a click on the link would take it, and nothing loads in the window.
    link = ('<a href="https://estranho.test/pelo-menu" style="position:absolute;left:20px;top:20px;'
            'width:300px;height:80px;display:block">fora</a>')
    service.route("/quadro", svc.html_page("Quadro", link, report_on_load={"page": "quadro"}))
    service.route("/entrar", svc.html_page(
        "Entrar", '<iframe src="/quadro" style="position:fixed;left:0;top:0;width:100%;height:100%;border:0"></iframe>'))
    app.start()
    service.wait_report(page="quadro")
    w = app.main_window()
    acc = app.accessible()
    right_click(w, 100, 50)
    a11y.click(wait_until(lambda: menu_items(acc).get("Open Link"), 5, "Open Link"))
    home.wait_recorded(role="browser", arg="https://estranho.test/pelo-menu")
    assert service.requests(host="estranho.test") == []
    assert_no_other_window(app, 0.5)
