"""Spell checking in text fields: the user's languages from the locale, Brazilian Portuguese always;
a misspelled word gets suggestions in the context menu."""
import pyatspi

from harness import a11y, x11
from harness.waiting import wait_until
from nav_pages import page

FIELD = ("position:fixed;left:10px;width:700px;height:70px;font:32px/40px monospace;"
         "padding:4px;border:1px solid #888;margin:0")
FIELDS = (f'<textarea id="pt" spellcheck="true" style="{FIELD};top:10px"></textarea>'
          f'<textarea id="en" spellcheck="true" style="{FIELD};top:150px"></textarea>')
# Points inside each field's first word, in window coordinates.
PT_WORD, EN_WORD = (50, 32), (50, 172)
MENU_ROLES = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM)


def menu_items(acc):
    """Names of the menu items that are showing (the open context menu's)."""
    acc.refresh()
    out = []
    for top in a11y.children(acc.acc):
        if a11y.role(top) != pyatspi.ROLE_WINDOW or not a11y.showing(top):
            continue  # the popup menu's window; the main window's tree is the web page
        out += [a11y.name(a) for a in a11y.walk(top, max_depth=8)
                if a11y.role(a) in MENU_ROLES and a11y.showing(a)]
    return out


def context_menu_at(window, acc, point):
    window.activate()
    x11._run("xdotool", "mousemove", "--window", str(window.id), str(point[0]), str(point[1]), "click", "3")
    return wait_until(lambda: menu_items(acc), 10, "the context menu")


def suggestions_at(window, acc, point, word):
    """The context menu's items once they offer `word`: the engine checks a typed word in the
    background, so a menu opened before the check has ended has no suggestions yet."""
    last = []

    def look():
        nonlocal last
        last = context_menu_at(window, acc, point)
        if word in last:
            return last
        close_menu(acc)
        return None
    try:
        return wait_until(look, 10, f"{word!r} among the suggestions", interval=0.3)
    except AssertionError:
        raise AssertionError(f"no suggestion {word!r}; the menu had {last}")


def close_menu(acc):
    x11._run("xdotool", "key", "Escape")
    wait_until(lambda: not menu_items(acc), 5, "the context menu to close")


def type_into(window, service, field, point, text):
    """Clicks into the field, waits until the page has given it the focus (keys typed before
    that go elsewhere), types, and waits until the page has the text."""
    window.activate()
    x11._run("xdotool", "mousemove", "--window", str(window.id), str(point[0]), str(point[1]), "click", "1")
    service.wait_report(foco=field)
    x11._run("xdotool", "type", "--delay", "30", text)
    service.wait_report(campo=field, valor=text)


def test_misspelled_words_get_suggestions_in_the_users_language_and_in_portuguese(app, service):
    typed = ("document.querySelectorAll('textarea').forEach(function (t) {"
             " t.addEventListener('focus', function () { report({foco: t.id}); });"
             " t.addEventListener('input', function () { if (/ $/.test(t.value)) report({campo: t.id, valor: t.value}); }); });"
             " report({campos: 'prontos'});")
    service.route("/entrar", page("Entrar", typed, body=FIELDS))
    # The harness runs with LANG=C.UTF-8: the user's language comes from LANGUAGE alone.
    app.start(env={"LANGUAGE": "en_US"})
    service.wait_report(campos="prontos")
    acc = app.accessible()
    main = app.main_window()
    type_into(main, service, "pt", PT_WORD, "cachoro ")
    type_into(main, service, "en", EN_WORD, "wrold ")

    suggestions_at(main, acc, PT_WORD, "cachorro")
    close_menu(acc)
    suggestions_at(main, acc, EN_WORD, "world")
    close_menu(acc)
