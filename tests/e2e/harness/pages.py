"""HTML building blocks for the pages that the fake service serves.

Every page built here starts with REPORT_SCRIPT as the first script of its <head>. It
  - records, before anything else of the page runs, what the page saw of the desktop object
    (window.__e2e_first: present, type, value, keys, frozen);
  - defines report(obj[, url]): posts obj as JSON (plus href, top, title) to /__report of the
    page's own origin (or to url / window.E2E_REPORT_URL), where the fake service stores it
    for service.wait_report().
"""
import html as _html
import json

REPORT_SCRIPT = r"""<script>
(function () {
  var d = window.__ORVEL_DESKTOP__;
  var first = { present: ('__ORVEL_DESKTOP__' in window), type: typeof d, value: null, keys: null, frozen: null };
  if (d !== undefined && d !== null && typeof d === 'object') {
    first.value = {}; first.keys = Object.keys(d); first.frozen = Object.isFrozen(d);
    first.keys.forEach(function (k) { first.value[k] = d[k]; });
  }
  window.__e2e_first = first;
  window.report = function (obj, url) {
    var o = {};
    for (var k in obj) o[k] = obj[k];
    if (!('href' in o)) o.href = String(location.href);
    if (!('top' in o)) o.top = (window === window.top);
    if (!('title' in o)) o.title = document.title;
    var body = JSON.stringify(o);
    var target = url || window.E2E_REPORT_URL || '/__report';
    try {
      return fetch(target, { method: 'POST', body: body, mode: 'no-cors', keepalive: true, cache: 'no-store' });
    } catch (e) {
      if (navigator.sendBeacon) navigator.sendBeacon(target, body);
    }
  };
})();
</script>"""


def page(title, body="", head="", report_on_load=None, lang="pt-BR"):
    """A complete HTML document; report_on_load (a dict, or JS object source text) is reported
    from the load event, together with the first-seen desktop object as `desktop`."""
    on_load = ""
    if report_on_load is not None:
        src = report_on_load if isinstance(report_on_load, str) else json.dumps(report_on_load)
        on_load = ("<script>addEventListener('load', function () {"
                   " var o = " + src + "; o.desktop = window.__e2e_first;"
                   " o.history = history.length; report(o); });</script>")
    return (f'<!doctype html><html lang="{lang}"><head><meta charset="utf-8">{REPORT_SCRIPT}'
            f"<title>{_html.escape(title)}</title>{head}{on_load}</head><body>{body}</body></html>")


def sign_in_page(extra_head="", extra_body=""):
    """The default /entrar: title "Entrar"; on load it reports
    {page: "entrar", desktop, history, cookie, nav} (nav: the navigation type)."""
    return page(
        "Entrar",
        body='<h1>Entrar</h1><form><input name="email"><button type="button">Entrar</button></form>'
        + extra_body,
        head=extra_head,
        report_on_load="{page: 'entrar', cookie: document.cookie,"
        " nav: (performance.getEntriesByType('navigation')[0] || {}).type || null}",
    )
