"""Permission requests of pages: desktop notifications, the question for location (and the other
devices) once per run, requests that are denied without a question, and a page that asks in a loop.

The engine asks only about devices that exist: the `microphone` fixture gives the sandbox a
silent one; there is no camera and no screen-capture service, so those requests end in the
engine before they reach the program. Location needs no device."""
import time

from harness import a11y
from harness import service as svc
from harness import x11
from harness.home import APP_ID
from harness.service import BARE_HOST, FOREIGN_HOST, SERVICE_HOST
from harness.waiting import holds_for, scaled, wait_until
from nav_pages import MAIN_TITLE, click_window, js, page, standalone_document

ALLOW, BLOCK = "Permitir", "Bloquear"
PERMISSION_DENIED = 1

# pedir(n, extra): asks for the position and reports {geo: n, code, before, after} plus `extra`
# (code 0 when a position came back; before/after: the permission's state as the page reads it);
# with extra.next, then goes there.
GEO_JS = r"""
function estado() {
  return navigator.permissions.query({name: 'geolocation'}).then(function (s) { return s.state; },
                                                                 function (e) { return 'erro ' + e; });
}
function pedir(n, extra) {
  estado().then(function (before) {
    function out(code) {
      estado().then(function (after) {
        var o = {geo: n, code: code, before: before, after: after};
        for (var k in (extra || {})) o[k] = extra[k];
        var sent = report(o);
        if (o.next) Promise.resolve(sent).then(function () { location.href = o.next; });
      });
    }
    navigator.geolocation.getCurrentPosition(function () { out(0); }, function (e) { out(e.code); },
                                             {timeout: 3000, maximumAge: 0});
  });
}
"""


def geo_page(title, on_load, body=""):
    return page(title, on_load, body=body, head="<script>" + GEO_JS + "</script>")


def questions(acc):
    """The program's permission questions that are showing (labels that say who wants what)."""
    return [d for d in acc.dialogs() if any(" quer " in t for t in d.labels())]


def wait_question(acc, timeout=10):
    return wait_until(lambda: (questions(acc) or [None])[0], timeout, "a permission question")


def assert_no_question(acc, for_seconds=1.0):
    holds_for(lambda: questions(acc), for_seconds, "a permission question appeared")


def dialog_window(app):
    return wait_until(lambda: (lambda ws: ws[0] if len(ws) == 1 else None)(x11.dialog_windows(pid=app.pid)), 5,
                      "one dialog window")


# ---------------------------------------------------------------------------------- notifications

# On load it reports the permission; a click anywhere asks for it (as pages do from a button)
# and then shows two notifications.
NOTIFYING_PAGE = r"""
report({perm: Notification.permission});
navigator.permissions.query({name: 'notifications'}).then(function (s) { report({queried: s.state}); });
document.body.addEventListener('click', function () { Notification.requestPermission().then(function (p) {
  report({asked: p});
  var n = new Notification('Nova mensagem', {body: 'Pedido 42 aprovado', tag: 'pedido-42'});
  n.onshow = function () { report({shown: 'n'}); };
  n.onclick = function () { report({clicked: 'n', hidden: document.hidden}); };
  var t = new Notification('Temporária', {body: 'some sozinha'});
  t.onshow = function () { setTimeout(function () { t.close(); }, 200); };
}); });
"""
NOTIFYING_BODY = '<div style="position:fixed;left:0;top:0;right:0;bottom:0"></div>'



def test_service_pages_show_desktop_notifications_and_a_click_brings_the_window_back(app, service, notifications):
    service.route("/entrar", page("Entrar", NOTIFYING_PAGE, body=NOTIFYING_BODY))
    app.start()
    assert service.wait_report(lambda r: "perm" in r)["perm"] == "granted", "granted before any question"
    assert service.wait_report(lambda r: "queried" in r)["queried"] == "granted"
    click_window(app.main_window())
    assert service.wait_report(lambda r: "asked" in r)["asked"] == "granted"
    acc = app.accessible()

    n = notifications.wait_shown(summary="Nova mensagem")
    assert n["body"] == "Pedido 42 aprovado"
    assert n["app_name"] == MAIN_TITLE
    assert n["hints"].get("desktop-entry") == APP_ID
    assert APP_ID in (n["app_icon"], n["hints"].get("image-path")), "the program's icon"
    assert "default" in n["actions"][::2], "a click on the notification must reach the program"
    service.wait_report(shown="n")

    temp = notifications.wait_shown(summary="Temporária")
    notifications.wait_closed(temp["id"])  # the page's close() withdraws it

    main = app.main_window()
    main.minimize()
    notifications.click(n["id"])
    clicked = service.wait_report(clicked="n")
    wait_until(lambda: not main.is_minimized() and main.is_active(), 5, "the main window to come forward")
    assert clicked["hidden"] in (False, True)  # reported; what matters is that onclick ran
    acc.assert_no_dialog(0.5)


def test_a_notification_reaches_the_desktop_as_plain_text_and_its_click_obeys_the_window_rule(
        app, service, home, notifications):
    # Servers that render body markup would show the page's link and load its image: the text
    # arrives escaped. The page's icon is never fetched. What the page does on the click is a
    # navigation like any other: a foreign address goes to the browser, not into the window.
    service.route("/entrar", page("Entrar", r"""
var n = new Notification('<b>Oferta</b> & cia', {
  body: "<a href='https://estranho.test/isca'>Clique aqui</a> <img src='file:///etc/hostname'>",
  icon: 'https://estranho.test/icone.png', image: 'https://estranho.test/imagem.png'});
n.onshow = function () { report({shown: 'n'}); };
n.onclick = function () { report({clicked: 'n'}); location.href = 'https://estranho.test/depois-do-clique'; };
"""))
    app.start()
    n = notifications.wait_shown()
    service.wait_report(shown="n")
    assert n["summary"] == "&lt;b&gt;Oferta&lt;/b&gt; &amp; cia"
    assert n["body"] == ("&lt;a href=&apos;https://estranho.test/isca&apos;&gt;Clique aqui&lt;/a&gt; "
                         "&lt;img src=&apos;file:///etc/hostname&apos;&gt;")
    assert "estranho.test" not in (n["app_icon"] + str(n["hints"].get("image-path", "")))
    notifications.click(n["id"])
    service.wait_report(clicked="n")
    home.wait_recorded(role="browser", arg="https://estranho.test/depois-do-clique")
    assert service.requests(host=FOREIGN_HOST) == []
    assert service.count("/entrar") == 1, "the page was left"


# A service worker of the service that shows whatever notification a page asks it for.
NOTIFYING_WORKER = r"""
addEventListener('message', function (event) {
  event.waitUntil(self.registration.showNotification('Do trabalhador', {icon: event.data, image: event.data})
      .then(function () { event.source.postMessage('shown'); },
            function (e) { event.source.postMessage('refused: ' + e); }));
});
"""


def test_no_notification_fetches_an_image_from_another_host_whichever_way_it_is_made(app, service, notifications):
    # The engine's constructor reached around the usual one, and a service worker's own
    # notification, where no script of the program runs: the engine would fetch their images.
    service.route("/sw.js", svc.reply(NOTIFYING_WORKER.encode(), content_type="text/javascript"))
    service.route("/entrar", page("Entrar", r"""
var Engines = Notification.prototype.constructor;
var n = new Engines('Do construtor', {icon: 'https://estranho.test/construtor.png',
                                      image: 'https://estranho.test/construtor.png'});
n.onshow = function () { report({shown: 'construtor'}); };
navigator.serviceWorker.onmessage = function (e) { report({worker: e.data}); };
navigator.serviceWorker.register('/sw.js').then(function () { return navigator.serviceWorker.ready; })
    .then(function (r) { r.active.postMessage('https://estranho.test/trabalhador.png'); },
          function (e) { report({worker: 'unregistered: ' + e}); });
"""))
    app.start()
    service.wait_report(shown="construtor")
    assert service.wait_report(lambda r: "worker" in r)["worker"] == "shown"
    notifications.wait_shown(summary="Do construtor")
    notifications.wait_shown(summary="Do trabalhador")
    assert service.requests(host=FOREIGN_HOST) == []


# ---------------------------------------------------------------------------- once-per-run question

def then_go(url):
    """A pedir() extra that leaves for `url` once the answer is reported."""
    return "{next: " + js(url) + "}"


def test_location_is_asked_once_per_host_and_the_answer_holds_for_the_run(app, service):
    service.route("/entrar", geo_page("Entrar", "pedir(1, " + then_go("/de-novo") + ");"))
    service.route("/de-novo", geo_page("De novo", "pedir(2, " + then_go("https://orvellumatra.com.br/mapa") + ");"))
    service.route("/mapa", geo_page("Mapa", "pedir(3, " + then_go("/outra-vez") + ");"), host=BARE_HOST)
    service.route("/outra-vez", geo_page("Outra vez", "pedir(4);"), host=BARE_HOST)
    app.start()
    acc = app.accessible()

    q = wait_question(acc)
    assert f"{SERVICE_HOST} quer saber sua localização." in q.labels()
    assert set(q.buttons()) == {ALLOW, BLOCK}
    assert dialog_window(app).transient_for() == app.main_window().id, "the question belongs to the main window"
    assert q.name == "Orvel Lumatra", "named by its title over AT-SPI, not by its type"
    q.click(ALLOW)
    q.wait_closed()
    first = service.wait_report(geo=1)
    assert (first["code"] != PERMISSION_DENIED, first["before"], first["after"]) == (True, "prompt", "granted")
    # The same host again, on another page: answered from memory.
    second = service.wait_report(geo=2)
    assert (second["code"] != PERMISSION_DENIED, second["before"]) == (True, "granted")

    # The bare host is asked on its own; its refusal holds for its next pages.
    q = wait_question(acc)
    assert f"{BARE_HOST} quer saber sua localização." in q.labels()
    q.click(BLOCK)
    q.wait_closed()
    third = service.wait_report(geo=3)
    assert (third["code"], third["before"], third["after"]) == (PERMISSION_DENIED, "prompt", "denied")
    fourth = service.wait_report(geo=4)
    # The program answers "denied"; the engine shows a refusal to a document that has not asked
    # yet as "prompt" (WebKitGTK 2.50.6), and as "denied" once it has.
    assert (fourth["code"], fourth["after"]) == (PERMISSION_DENIED, "denied")
    assert fourth["before"] in ("prompt", "denied")
    assert_no_question(acc, 0.5)
    assert [r["geo"] for r in service.reports_matching(lambda r: "geo" in r)] == [1, 2, 3, 4], "one question per host"


# ouvir(n): asks for the microphone and reports {mic: n, got} (the track's kind, or the error's name).
MIC_JS = r"""
function ouvir(n, then) {
  navigator.mediaDevices.getUserMedia({audio: true}).then(
    function (s) { var t = s.getAudioTracks(); report({mic: n, got: t.length ? t[0].kind : 'nada'});
                   s.getTracks().forEach(function (t) { t.stop(); }); if (then) then(); },
    function (e) { report({mic: n, got: e.name}); if (then) then(); });
}
function estados(quando) {
  Promise.all(['camera', 'microphone'].map(function (k) {
    return navigator.permissions.query({name: k}).then(function (s) { return s.state; }, function (e) { return 'erro ' + e; });
  })).then(function (s) { report({estados: quando, camera: s[0], microphone: s[1]}); });
}
"""


def test_the_microphone_is_asked_about_and_the_grant_reaches_the_page(app, service, microphone):
    service.route("/entrar", page("Entrar", "estados('antes'); ouvir(1, function () { ouvir(2, function () { estados('depois'); }); });",
                                  head="<script>" + MIC_JS + "</script>"))
    app.start()
    acc = app.accessible()
    q = wait_question(acc)
    assert f"{SERVICE_HOST} quer usar seu microfone." in q.labels()
    assert service.reports_matching(lambda r: "mic" in r) == []
    q.click(ALLOW)
    q.wait_closed()
    assert service.wait_report(mic=1)["got"] == "audio"
    assert service.wait_report(mic=2)["got"] == "audio"
    # What the page reads of each device: the microphone's grant, and no answer for the camera.
    before, after = service.wait_report(estados="antes"), service.wait_report(estados="depois")
    assert (before["camera"], before["microphone"]) == ("prompt", "prompt")
    assert (after["camera"], after["microphone"]) == ("prompt", "granted")
    assert_no_question(acc, 0.5)


def test_a_page_asking_in_a_loop_gets_one_question_and_stays_responsive(app, service):
    loop = ("for (var i = 0; i < 40; i++) pedir(i, {burst: 1});"
            " var k = 0; setInterval(function () { pedir(100 + k++, {burst: 2}); report({alive: k}); }, 50);")
    service.route("/entrar", geo_page("Entrar", loop))
    app.start()
    acc = app.accessible()
    q = wait_question(acc)
    # While it stands, the page keeps running and no second question piles up.
    alive = service.wait_report(lambda r: r.get("alive", 0) >= 10, timeout=10)["alive"]
    holds_for(lambda: len(questions(acc)) > 1 or None, 1.0, "a second question appeared")
    assert service.reports_matching(lambda r: "geo" in r) == [], "requests are held while the user decides"
    # Enter, as when the question comes up under the user's typing, refuses.
    dialog_window(app).key("Return")
    q.wait_closed()
    burst = service.wait_reports(40, burst=1)
    assert {r["code"] for r in burst} == {PERMISSION_DENIED}
    seen = len(service.reports_matching(burst=2))
    wait_until(lambda: len(service.reports_matching(burst=2)) >= seen + 5, 10, "later requests to be denied at once")
    assert {r["code"] for r in service.reports_matching(burst=2)} == {PERMISSION_DENIED}
    assert_no_question(acc, 1.0)
    assert service.wait_report(lambda r: r.get("alive", 0) > alive + 20)


# ------------------------------------------------------------------------- denied without a question

def test_frames_print_windows_and_other_origins_are_denied_without_a_question(app, service, notifications):
    frame_js = ("pedir('frame'); report({frame_perm: Notification.permission});"
                " Notification.requestPermission().then(function (p) { report({frame_asked: p}); });")
    service.route("/quadro", geo_page("Quadro", frame_js), host=BARE_HOST)
    printed = standalone_document(
        "Impresso", head="<script>" + GEO_JS + "</script>",
        on_load="pedir('print');"
                " report({print_perm: typeof Notification == 'undefined' ? 'none' : Notification.permission});"
                " if (typeof Notification != 'undefined') Notification.requestPermission().then("
                "   function (p) { report({print_asked: p}); try { new Notification('de impressão'); } catch (e) {} });")
    data_doc = ("data:text/html;charset=utf-8,<script>" + GEO_JS.replace("\n", " ")
                + "function report(o) { fetch(" + js(svc.BASE_URL + "/__report") + ", {method: 'POST', mode: 'no-cors', body: JSON.stringify(o)}); }"
                + " pedir('data'); </script>")
    service.route("/entrar", geo_page(
        "Entrar",
        f"invocar('imprimir', {{html: {js(printed)}, nome: 'Impresso'}});"
        " setTimeout(function () { location.href = " + js(data_doc) + "; }, 2500);",
        body='<iframe src="https://orvellumatra.com.br/quadro"></iframe>'))
    app.start()
    acc = app.accessible()

    assert service.wait_report(geo="frame")["code"] == PERMISSION_DENIED
    assert service.wait_report(lambda r: "frame_asked" in r)["frame_asked"] != "granted"
    assert service.wait_report(geo="print")["code"] == PERMISSION_DENIED
    assert service.wait_report(geo="data", timeout=15)["code"] == PERMISSION_DENIED
    assert_no_question(acc, 0.5)
    time.sleep(scaled(0.3))
    assert [n["summary"] for n in notifications.shown()] == []
