// In the page's world, before any script of the page: a click that a script runs on a link is
// asked about over `channel` (download_links.js answers), last on the click's path.
(channel) => {
  const call = Function.prototype.call.bind(Function.prototype.call);
  const { click } = HTMLElement.prototype;
  const { dispatchEvent, addEventListener, removeEventListener } = EventTarget.prototype;
  const { closest, getAttribute, hasAttribute, removeAttribute, setAttribute } = Element.prototype;
  const { getRootNode } = Node.prototype;
  const Custom = CustomEvent, stringify = JSON.stringify;
  const linkOf = (node) => {
    const link = node instanceof Element ? call(closest, node, 'a[href], area[href]') : null;
    return link instanceof HTMLAnchorElement || link instanceof HTMLAreaElement ? link : null;
  };
  // Runs a click on a link of this document; `bubbles`/`composed` describe its event.
  const around = (target, link, bubbles, composed, run) => {
    if (!link || link.ownerDocument !== document || (link !== target && !bubbles)) return run();
    // The last stop of the event: the link, the root of its tree, or the window of a document.
    const root = call(getRootNode, target, { composed });
    const last = !bubbles ? target : root === document ? window : root;
    let href = null;
    const listener = (event) => {
      if (event.defaultPrevented || !event.composedPath().includes(link)) return;
      const ask = new Custom(channel, { cancelable: true, detail: stringify({
        href: link.href, target: link.target,
        download: call(hasAttribute, link, 'download') ? call(getAttribute, link, 'download') : null,
        button: typeof event.button === 'number' ? event.button : 0,
        modifiers: !!(event.ctrlKey || event.shiftKey || event.altKey || event.metaKey) }) });
      if (call(dispatchEvent, window, ask)) return;
      if (event.cancelable) {
        event.preventDefault();
      } else if (href === null) {
        href = call(getAttribute, link, 'href');
        call(removeAttribute, link, 'href');
      }
    };
    call(addEventListener, last, 'click', listener);
    try {
      return run();
    } finally {
      call(removeEventListener, last, 'click', listener);
      if (href !== null) call(setAttribute, link, 'href', href);
    }
  };
  const replace = (proto, name, value) =>
      Object.defineProperty(proto, name, { ...Object.getOwnPropertyDescriptor(proto, name), value });
  replace(HTMLElement.prototype, 'click', { click() {
    return around(this, linkOf(this), true, true, () => call(click, this));
  } }.click);
  replace(EventTarget.prototype, 'dispatchEvent', { dispatchEvent(event) {
    if (!(event instanceof Event) || event.type !== 'click') return call(dispatchEvent, this, event);
    return around(this, linkOf(this), event.bubbles, event.composed, () => call(dispatchEvent, this, event));
  } }.dispatchEvent);
}
