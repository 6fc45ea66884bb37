"""A sign-in page that starts downloads when the test says so.

The page asks the fake service for its steps one at a time (GET /e2e/baixar/<n>); each step is
held at a gate until the test calls DownloadPage.run(...), which answers it with the list of
links to follow at once. A link is a dict:
  {"href": "/f/x.pdf"}                     an ordinary link (the server's answer makes it a download)
  {"href": ..., "download": "name"}        a link with the download attribute ("" for no name)
  {"blob": "text", "type": "...", "download": "name"}   a file made by the page, as a blob address
  {"data": "data:...", "download": "name"}              a file made by the page, as a data address
  {..., "solto": true}                     clicked without being put into the document
  {..., "evento": {...}}                   clicked by dispatching new MouseEvent('click', evento)
                                           ({} gives an event that neither bubbles nor can be
                                           cancelled) instead of a.click()
A step follows its links a moment apart (one per task), or all of them in one task
(together=True); with click=True it first shows a button "Baixar" over the whole page and
follows them in that button's click handler (the test clicks it: a user's gesture), reporting
{"botao": n} once the button is up. After following a step's links the page reports {"passo": n}.
"""
import json
import urllib.parse

from harness import pages, x11
from harness import service as svc

STEPS = 20

SCRIPT = r"""<script>
(function () {
  function follow(link) {
    var a = document.createElement('a');
    if ('blob' in link) {
      a.href = URL.createObjectURL(new Blob([link.blob], { type: link.type || 'application/octet-stream' }));
    } else if ('data' in link) {
      a.href = link.data;
    } else {
      a.href = link.href;
    }
    if ('download' in link) a.download = link.download;
    a.style.display = 'none';
    if (!link.solto) document.body.appendChild(a);
    if (link.evento) a.dispatchEvent(new MouseEvent('click', link.evento)); else a.click();
  }
  async function followAll(step) {
    if (step.together) {
      step.links.forEach(follow);
      return;
    }
    // One click per task, a moment apart.
    for (var i = 0; i < step.links.length; i++) {
      if (i > 0) await new Promise(function (ok) { setTimeout(ok, 300); });
      follow(step.links[i]);
    }
  }
  function byClick(step, n) {
    return new Promise(function (done) {
      var b = document.createElement('button');
      b.textContent = 'Baixar';
      b.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;z-index:9';
      b.addEventListener('click', function () {
        b.remove();
        done(followAll(step));
      });
      document.body.appendChild(b);
      requestAnimationFrame(function () { requestAnimationFrame(function () { report({ botao: n }); }); });
    });
  }
  async function steps() {
    for (var n = 0; ; n++) {
      var r, links;
      try {
        r = await fetch('/e2e/baixar/' + n, { cache: 'no-store' });
        if (r.status !== 200) return;
        links = await r.json();
      } catch (e) {
        // A link that turned into a download interrupts the page's requests: ask again.
        await new Promise(function (ok) { setTimeout(ok, 100); });
        n--;
        continue;
      }
      var step = Array.isArray(links) ? { links: links } : links;
      if (step.click) await byClick(step, n); else await followAll(step);
      report({ passo: n });
    }
  }
  addEventListener('load', function () { report({ pronto: true, webkit: typeof window.webkit }); steps(); });
})();
</script>"""


class DownloadPage:
    """Serves the page as /entrar; start the program after creating it."""

    def __init__(self, service):
        self.service = service
        self.gates = [service.route(f"/e2e/baixar/{n}", svc.Gate()) for n in range(STEPS)]
        self.next = 0
        service.route("/entrar", svc.Reply(pages.page("Entrar", "<h1>Entrar</h1>", head=SCRIPT)))

    def ready(self, timeout=15):
        r = self.service.wait_report(pronto=True, timeout=timeout)
        # The program's own page script lives in a world of its own: the page sees nothing of it.
        assert r["webkit"] == "undefined", r

    def run(self, *links, together=False, click=None, timeout=10):
        """Follow these links; returns once the page has clicked them. `click`: the program's
        main window, to start them from a user's click on the page's button."""
        n = self.next
        self.next += 1
        self.gates[n].wait_held(1, timeout)
        self.gates[n].open(svc.json_reply({"links": list(links), "together": together, "click": click is not None}))
        if click is not None:
            self.service.wait_report(botao=n, timeout=timeout)
            click.activate()
            g = click.geometry()
            x11._run("xdotool", "mousemove", "--window", str(click.id), str(g["width"] // 2), str(g["height"] // 2), "click", "1")
        self.service.wait_report(passo=n, timeout=timeout)


def attachment(body, name, content_type="application/octet-stream", **kw):
    """A reply that the browser saves as a file called `name` (Content-Disposition: a quoted
    filename for ASCII names, filename* in UTF-8 for the others)."""
    if name.isascii():
        disposition = "attachment; filename=" + json.dumps(name)
    else:
        disposition = "attachment; filename*=UTF-8''" + urllib.parse.quote(name, safe="")
    return svc.reply(body, headers={"Content-Disposition": disposition}, content_type=content_type, **kw)
