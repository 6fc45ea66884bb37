// In every frame. A drop that the program has not taken (a page's own drag, or any drag in a
// frame) does not land on a file input: the engine would give the input whatever files the drag
// names, and a page's drag may name any (WebKitGTK 2.50 handed a page's input /etc/passwd, bytes
// and all, for a page's drag whose text/uri-list named it). Cancelled, the drop stays the page's
// event and the input gets nothing.
() => {
  window.addEventListener('drop', (e) => {
    if (e.isTrusted && e.target instanceof HTMLInputElement && e.target.type === 'file') e.preventDefault();
  }, true);
}
