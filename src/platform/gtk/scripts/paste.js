// In the transfer world, top frame only, after drop.js: the user's paste is held until the
// program has read the clipboard, then given to the page with what it holds.
(handler) => {
  const api = window.__transfer;
  if (!api) return;
  let target = null;     // where the user pasted
  let passing = false;   // the engine's own paste, run again for a page that did not cancel ours
  window.addEventListener('paste', (e) => {
    if (!e.isTrusted) return;
    e.stopImmediatePropagation();
    if (passing) { passing = false; return; }
    e.preventDefault();
    target = e.target;
    handler.postMessage('paste');
  }, true);
  api.paste = (c) => {
    const to = target && target.isConnected ? target : (document.activeElement || document.body);
    target = null;
    const dt = new DataTransfer();
    if (typeof c.text === 'string') dt.setData('text/plain', c.text);
    if (typeof c.html === 'string') dt.setData('text/html', c.html);
    if (typeof c.png === 'string') {
      const raw = atob(c.png);
      const bytes = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
      dt.items.add(new File([bytes], 'image.png', {type: 'image/png'}));
    }
    const send = () => {
      const event = new ClipboardEvent('paste', {bubbles: true, cancelable: true, composed: true, clipboardData: dt});
      to.dispatchEvent(event);
      if (!event.defaultPrevented) {
        passing = true;
        handler.postMessage('paste-default');
      }
    };
    if (c.files) api.pick(c.files, (files) => { for (const f of files) dt.items.add(f); send(); });
    else send();
  };
  api.pasted = () => { passing = false; };
}
