// In the downloads world, top frame only: links that the user clicks, and those that scripts click
// (scripted_clicks.js asks over `channel`, the view's own name for the event that carries them
// between the two worlds).
(handler, channel) => {
  const sameFrame = new Set(['', '_self', '_top', '_parent']);
  const ours = (url) => url.protocol === 'data:' ||
      ((url.protocol === 'blob:' || url.protocol === 'https:' || url.protocol === 'http:') && url.origin === location.origin);
  const sameDocument = (url) => url.href.split('#')[0] === location.href.split('#')[0] && url.hash !== '';
  // The plain link of our origin followed last in this task: any later link cancels its navigation.
  let followed = null;
  // A followed link: {href, target, download (null without the attribute), button, modifiers,
  // prevented()}. True when the program takes it, and the link's own action must not run.
  const take = (click) => {
    if (click.button !== 0 || click.modifiers || !sameFrame.has(click.target.toLowerCase())) return false;
    let url;
    try { url = new URL(click.href); } catch (e) { return false; }
    if (click.download !== null && ours(url)) {
      const start = () => handler.postMessage({ url: url.href, name: click.download });
      if (url.protocol !== 'blob:') {
        start();
        return true;
      }
      // The page's process hands a blob to the network process on a connection of its own, and
      // a large one takes a while to get there; the download comes by way of this process and
      // may overtake it, and then finds no blob. Asked on the page's connection first (one
      // byte, and nothing read of the answer), the blob is there once the answer comes.
      fetch(url.href, { headers: { Range: 'bytes=0-0' } })
        .then((answer) => answer.body && answer.body.cancel(), () => {})
        .finally(start);
      return true;
    }
    if (url.protocol === 'javascript:' || sameDocument(url)) return false;
    if (followed && !followed.prevented())
      handler.postMessage({ url: followed.url, name: '', superseded: true });
    followed = null;
    if ((url.protocol === 'https:' || url.protocol === 'http:') && ours(url)) {
      followed = { prevented: click.prevented, url: url.href };
      queueMicrotask(() => { followed = null; });
    }
    return false;
  };
  // A user's click, heard last on its way (a script's comes over the channel).
  const heard = (event) => {
    if (event.defaultPrevented) return;
    const link = event.composedPath().find((n) => n instanceof HTMLAnchorElement || n instanceof HTMLAreaElement);
    if (!link || !link.hasAttribute('href')) return;
    const click = {
      href: link.href, target: link.target, download: link.hasAttribute('download') ? link.getAttribute('download') : null,
      button: event.button, modifiers: event.ctrlKey || event.shiftKey || event.altKey || event.metaKey,
      prevented: () => event.defaultPrevented,
    };
    if (take(click)) event.preventDefault();
  };
  // The page's own listeners on the window come after ours in its list, so ours is added again
  // as the click arrives, behind them.
  let last = null;
  window.addEventListener('click', (arriving) => {
    if (!arriving.isTrusted) return;
    if (last) window.removeEventListener('click', last);
    last = (event) => {
      window.removeEventListener('click', last);
      last = null;
      if (event === arriving) heard(event);
    };
    window.addEventListener('click', last);
  }, true);
  window.addEventListener(channel, (event) => {
    let click;
    try { click = JSON.parse(event.detail); } catch (e) { return; }
    if (click === null || typeof click !== 'object' || typeof click.href !== 'string' || typeof click.target !== 'string' ||
        (click.download !== null && typeof click.download !== 'string') || typeof click.button !== 'number') return;
    // Asked last on the click's path: nothing cancels it after this.
    if (take({ ...click, modifiers: click.modifiers === true, prevented: () => false })) event.preventDefault();
  });
}
