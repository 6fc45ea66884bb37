// In every frame, in a world that pages cannot see: the address of a link that takes the focus,
// and an empty text when it loses it.
(handler) => {
  const linkOf = (node) => node && node.closest ? node.closest("a[href], area[href]") : null;
  const post = (text) => handler.postMessage(text);
  addEventListener("focusin", (event) => {
    const link = linkOf(event.target);
    if (link && typeof link.href === "string") post(link.href);
  }, true);
  addEventListener("focusout", (event) => { if (linkOf(event.target)) post(""); }, true);
}
