"""Passwords of the service's sign-in forms in the desktop's keyring (gnome-keyring on the sandbox's
bus): the offer after a sign-in and each of its answers, the fill at the next start that the page
sees only after a touch, a changed password, two users, the pages that are never filled, and no
keyring at all."""
import os
import time
import urllib.parse

from harness import service as svc
from harness.home import APP_ID
from harness.service import BARE_HOST, SERVICE_HOST
from harness.waiting import holds_for, wait_until
from nav_pages import click_window, js, page, standalone_document

SCHEMA = APP_ID + ".Senha"
ORIGIN = "https://" + SERVICE_HOST

# Regions of the sign-in page, in the window's coordinates: the fields at the top, a plain area
# to touch the page, a submit button, and a link to the next page.
USER_AT = (150, 45)
TOUCH_AT = (300, 600)
SUBMIT_AT = (1000, 600)
NEXT_AT = (1100, 45)

SIGN_IN_BODY = """
<form id="f" action="/entrou" method="post">
  <input id="u" name="usuario" autocomplete="username" autofocus
         style="position:fixed;left:20px;top:30px;width:260px;height:30px">
  <input id="p" name="senha" type="password" style="position:fixed;left:300px;top:30px;width:260px;height:30px">
</form>
<div id="fora" style="position:fixed;left:0;top:300px;width:50%;bottom:0;background:#eee">área</div>
<button form="f" style="position:fixed;left:50%;top:300px;right:0;bottom:0">Entrar</button>
<a href="{next}" style="position:fixed;left:1000px;top:20px;width:200px;height:50px;display:block">próxima</a>
"""

# What the page's own scripts see: every input and change event of the fields, the values
# whenever they change (polled), the offered users, and whether the user has touched the page
# (its own listener, which runs after the program's).
SIGN_IN_JS = r"""
var u = document.getElementById('u'), p = document.getElementById('p'), tocado = false;
['pointerdown', 'keydown'].forEach(function (t) { window.addEventListener(t, function () { tocado = true; }, true); });
['input', 'change'].forEach(function (t) { [u, p].forEach(function (e) { e.addEventListener(t, function () {
  report({evento: t, campo: e.id, valor: e.value, tocado: tocado}); }); }); });
var visto = '', lista = '';
setInterval(function () {
  var agora = u.value + '|' + p.value;
  if (agora !== '|' && agora !== visto) { visto = agora; report({valores: agora, tocado: tocado}); }
  var l = u.list ? Array.prototype.map.call(u.list.options, function (o) { return o.value; }).join(',') : '';
  if (l && l !== lista) { lista = l; report({lista: l, tocado: tocado}); }
}, 50);
report({entrar: location.host});
"""


def sign_in_page(next_page="/entrar"):
    return page("Entrar", on_load=SIGN_IN_JS, body=SIGN_IN_BODY.replace("{next}", next_page))


def signed_in_page():
    return page("Painel", on_load="report({entrou: true});",
                body='<a href="/entrar" style="position:fixed;inset:0;display:block">voltar</a>')


def route_pages(service):
    service.route("/entrar", sign_in_page())
    service.route("/entrou", signed_in_page())


def offers(acc):
    return [d for d in acc.dialogs() if any("senha" in t for t in d.labels())]


def wait_offer(acc, text):
    return wait_until(lambda: next((d for d in offers(acc) if text in d.labels()), None), 10, f"the offer {text!r}")


def assert_no_offer(acc, for_seconds=2.0):
    holds_for(lambda: offers(acc), for_seconds, "a password offer appeared")


def type_sign_in(app, service, user, password):
    """Signs in as a user does: types into the focused user field, Tab, the password, Enter."""
    since = time.monotonic()
    window = app.main_window()
    window.type_text(user)
    window.key("Tab")
    window.type_text(password)
    window.key("Return")
    service.wait_report(pred=lambda r: r.get("entrou") and r.time >= since)


def back_to_sign_in(app, service):
    since = time.monotonic()
    click_window(app.main_window(), *TOUCH_AT)
    service.wait_report(pred=lambda r: r.get("entrar") and r.time >= since)


def entries(keyring):
    return [(e["attributes"]["origin"], e["attributes"]["user"], e["secret"], e["label"])
            for e in keyring.entries(SCHEMA)]


def values_seen(service, since=0.0):
    return service.reports_matching(pred=lambda r: ("valores" in r or r.get("evento")) and r.time >= since)


def store_in_order(keyring, entries_to_store):
    """Stores entries one second apart: the store dates them to the second, at some moment before
    the call returns (a busy machine can make that a second later than the call began)."""
    for origin, user, secret in entries_to_store:
        keyring.store(SCHEMA, origin, user, secret)
        stored = int(time.time())
        wait_until(lambda: int(time.time()) > stored, 3, "the next second")


def test_saved_then_filled_at_the_next_start_after_a_touch(app, service, keyring, home):
    route_pages(service)
    app.start()
    service.wait_report(entrar=SERVICE_HOST)
    type_sign_in(app, service, "ana", "s3gredo")
    offer = wait_offer(app.accessible(), "Salvar a senha de ana em www.orvellumatra.com.br?")
    assert {"Salvar", "Agora não", "Nunca neste site"} <= set(offer.buttons())
    offer.click("Salvar")
    wait_until(lambda: entries(keyring), 10, "the password in the keyring")
    assert entries(keyring) == [(ORIGIN, "ana", "s3gredo", "Orvel Lumatra — ana em www.orvellumatra.com.br")]
    # The program wrote nothing of it (the keyring's own files are the keyring's).
    keyrings = os.path.join(home.data, "keyrings")
    for folder, _, files in os.walk(home.path):
        for name in files:
            path = os.path.join(folder, name)
            if path.startswith(keyrings) or path == home.requests_log:
                continue
            with open(path, "rb") as f:
                assert b"s3gredo" not in f.read(), f"the password was written to {path}"

    restarted = time.monotonic()
    app.restart()
    service.wait_report(pred=lambda r: r.get("entrar") and r.time >= restarted)
    holds_for(lambda: values_seen(service, restarted), 1.5, "the page saw the values before the user touched it")
    since = time.monotonic()
    click_window(app.main_window(), *TOUCH_AT)
    for field, value in (("u", "ana"), ("p", "s3gredo")):
        for event in ("input", "change"):
            r = service.wait_report(pred=lambda r: r.get("evento") == event and r.get("campo") == field
                                    and r.time >= since)
            assert r["valor"] == value, r
    service.wait_report(pred=lambda r: r.get("valores") == "ana|s3gredo" and r["tocado"] and r.time >= since)
    # Signing in with what is saved offers nothing.
    click_window(app.main_window(), *SUBMIT_AT)
    service.wait_report(pred=lambda r: r.get("entrou") and r.time >= since)
    assert_no_offer(app.accessible())


def test_not_now_asks_again_never_until_removed(app, service, keyring):
    route_pages(service)
    app.start()
    service.wait_report(entrar=SERVICE_HOST)
    acc = app.accessible()
    type_sign_in(app, service, "ana", "s3gredo")
    wait_offer(acc, "Salvar a senha de ana em www.orvellumatra.com.br?").click("Agora não")
    back_to_sign_in(app, service)
    assert entries(keyring) == []

    type_sign_in(app, service, "ana", "s3gredo")
    wait_offer(acc, "Salvar a senha de ana em www.orvellumatra.com.br?").click("Nunca neste site")
    wait_until(lambda: entries(keyring), 10, "the site's mark in the keyring")
    assert entries(keyring) == [(ORIGIN, "", "", "Orvel Lumatra — nunca salvar senhas em www.orvellumatra.com.br")]
    back_to_sign_in(app, service)
    type_sign_in(app, service, "bia", "outra")
    assert_no_offer(acc)

    # Removed in the desktop's password manager: offered again.
    keyring.delete(SCHEMA, ORIGIN, "")
    back_to_sign_in(app, service)
    type_sign_in(app, service, "bia", "outra")
    wait_offer(acc, "Salvar a senha de bia em www.orvellumatra.com.br?")


def test_a_changed_password_is_updated(app, service, keyring):
    keyring.store(SCHEMA, ORIGIN, "ana", "antiga")
    route_pages(service)
    app.start()
    service.wait_report(entrar=SERVICE_HOST)
    type_sign_in(app, service, "ana", "nova")
    offer = wait_offer(app.accessible(), "Atualizar a senha salva de ana?")
    assert "Nunca neste site" not in offer.buttons()
    offer.click("Atualizar")
    wait_until(lambda: entries(keyring)[0][2] == "nova", 10, "the new password in the keyring")
    assert entries(keyring) == [(ORIGIN, "ana", "nova", "Orvel Lumatra — ana em www.orvellumatra.com.br")]


def test_two_users_offered_the_most_recent_first(app, service, keyring):
    store_in_order(keyring, [(ORIGIN, "ana", "senha-da-ana"), (ORIGIN, "bia", "senha-da-bia")])
    route_pages(service)
    app.start()
    service.wait_report(entrar=SERVICE_HOST)
    holds_for(lambda: service.reports_matching(pred=lambda r: "lista" in r), 1.0, "users offered before a touch")
    click_window(app.main_window(), *USER_AT)
    assert service.wait_report(pred=lambda r: "lista" in r)["lista"] == "bia,ana"
    assert not values_seen(service), "a field was filled while several users are saved"
    # The field's suggestions: the first one picked brings its password.
    app.main_window().key("Down")
    app.main_window().key("Return")
    service.wait_report(valores="bia|senha-da-bia")


def test_frames_other_origins_and_data_documents_are_never_filled(app, service, keyring):
    keyring.store(SCHEMA, ORIGIN, "ana", "s3gredo")
    data_doc = standalone_document("Dados", on_load=SIGN_IN_JS, body=SIGN_IN_BODY.replace("{next}", "/entrar"))
    data_url = "data:text/html;charset=utf-8," + urllib.parse.quote(data_doc)
    frame_js = SIGN_IN_JS.replace("report({entrar: location.host});", "report({quadro: true});")
    service.route("/quadro", page("Quadro", on_load=frame_js, body=SIGN_IN_BODY.replace("{next}", "/quadro")))
    service.route("/entrar", page(
        "Entrar", on_load="report({entrar: location.host});",
        body='<iframe src="/quadro" style="position:fixed;left:0;top:0;width:950px;height:100%;border:0"></iframe>'
             '<a href="/direto" style="position:fixed;left:1000px;top:20px;width:200px;height:50px">próxima</a>'),
        host=SERVICE_HOST)
    service.route("/direto", sign_in_page("https://" + BARE_HOST + "/entrar"))
    service.route("/entrar", sign_in_page(data_url), host=BARE_HOST)
    service.route("/entrou", signed_in_page())
    app.start()
    service.wait_report(quadro=True)
    window = app.main_window()

    # A sign-in form in a frame of a service page: never filled, and its sign-in offers nothing.
    click_window(window, *TOUCH_AT)
    holds_for(lambda: values_seen(service), 1.5, "a frame's form was filled")
    click_window(window, *USER_AT)
    type_sign_in(app, service, "bia", "do-quadro")
    assert_no_offer(app.accessible())

    # The same site's form in the top frame is filled (the keyring answers)...
    click_window(window, *NEXT_AT)
    service.wait_report(pred=lambda r: r.get("entrar") == SERVICE_HOST and r.get("href", "").endswith("/direto"))
    click_window(window, *TOUCH_AT)
    service.wait_report(valores="ana|s3gredo")
    # ...but not the service's other host (a site of its own), nor a data: document.
    for where, loaded in ((BARE_HOST, lambda r: r.get("entrar") == BARE_HOST),
                          ("data:", lambda r: r.get("entrar") == "")):
        click_window(window, *NEXT_AT)
        service.wait_report(pred=loaded)
        since = time.monotonic()
        click_window(window, *TOUCH_AT)
        holds_for(lambda: values_seen(service, since), 1.5, f"the form of {where} was filled")


def test_no_keyring_no_offer_and_no_error(app, service):
    route_pages(service)
    run = app.start()
    service.wait_report(entrar=SERVICE_HOST)
    type_sign_in(app, service, "ana", "s3gredo")
    assert_no_offer(app.accessible())
    app.quit()
    err = run.stderr
    assert "secret" not in err.lower() and "CRITICAL" not in err and "WARNING" not in err, err
