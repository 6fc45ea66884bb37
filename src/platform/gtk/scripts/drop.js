// In the transfer world, top frame only: files dragged from other programs reach the page as
// its own drag events, and `window.__transfer` gives the program (and paste.js) the chooser of
// our own that brings the files themselves.
() => {
  const api = {};
  Object.defineProperty(window, '__transfer', {value: api});

  // Files come from a file input of our own that no page can see: its chooser is answered by the
  // program with the files it was given, `list` their names, types and times, in order. The
  // engine's files carry neither the type nor the time (the page process cannot look at the
  // file), so each is given again as a File of its own over the same bytes, which are not copied.
  // `done` gets them (none if the chooser was cancelled).
  const pick = (list, done) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    let answered = false;
    const finish = () => {
      if (answered) return;
      answered = true;
      done(Array.from(input.files || []).map((f, i) => {
        const about = list[i] || {};
        return new File([f], f.name, {type: about.type || '', lastModified: about.modified || f.lastModified});
      }));
    };
    input.addEventListener('change', finish);
    input.addEventListener('cancel', finish);
    input.click();
  };
  api.pick = pick;

  const mouseInit = (e, dataTransfer) => ({
    bubbles: true, cancelable: e.cancelable, composed: true, view: window, detail: e.detail,
    screenX: e.screenX, screenY: e.screenY, clientX: e.clientX, clientY: e.clientY,
    ctrlKey: e.ctrlKey, shiftKey: e.shiftKey, altKey: e.altKey, metaKey: e.metaKey,
    button: e.button, buttons: e.buttons, relatedTarget: e.relatedTarget, dataTransfer,
  });
  const holding = (files, effectAllowed) => {
    const dt = new DataTransfer();
    for (const f of files) dt.items.add(f);
    try { dt.effectAllowed = effectAllowed || 'all'; } catch (_) { /* the default stays */ }
    return dt;
  };

  // ---- Drops --------------------------------------------------------------------------------
  // While a drag of another program's files is over the page: its files' stand-ins, what the
  // page's last dragover said, and, once dropped, the engine's drop event and the files.
  let drag = null;
  const isFileInput = (t) => t instanceof HTMLInputElement && t.type === 'file' && !t.disabled;

  api.dragging = (list) => {
    drag = {list, stand_ins: list.map((f) => new File([], f.name, {type: f.type, lastModified: f.modified})),
            accepted: false, effect: 'none'};
  };
  // The user let go: true when the page takes the drop (its files then come from the chooser).
  api.drop = () => {
    if (!drag || !drag.accepted) { drag = null; return false; }
    const d = drag;
    pick(d.list, (files) => { d.files = files; deliver(d); });
    return true;
  };
  const deliver = (d) => {
    if (!d.files || !d.event) return;
    if (drag === d) drag = null;
    const dt = holding(d.files, d.effectAllowed);
    const target = d.event.target.isConnected ? d.event.target : document.body;
    const drop = new DragEvent('drop', mouseInit(d.event, dt));
    target.dispatchEvent(drop);
    // A file input that the page leaves the drop to takes the files, as it would from the engine.
    if (!drop.defaultPrevented && isFileInput(target) && d.files.length) {
      target.files = dt.files;
      target.dispatchEvent(new Event('input', {bubbles: true, composed: true}));
      target.dispatchEvent(new Event('change', {bubbles: true}));
    }
  };

  const onDrag = (e) => {
    if (!drag || !e.isTrusted) return;
    e.stopImmediatePropagation();
    const d = drag;
    if (e.type === 'drop') {
      e.preventDefault();
      d.event = e;
      d.effectAllowed = e.dataTransfer ? e.dataTransfer.effectAllowed : 'all';
      deliver(d);
      return;
    }
    const dt = holding(d.stand_ins, e.dataTransfer && e.dataTransfer.effectAllowed);
    const mine = new DragEvent(e.type, mouseInit(e, dt));
    e.target.dispatchEvent(mine);
    if (e.type === 'dragleave') {
      // Off the page, or into a frame, whose document has the drag from now on: until the next
      // dragover here, a drop is not this document's. (Between two elements of the page, a
      // dragover follows at once; within a file input, from one of its parts to another, none.)
      const to = e.relatedTarget;
      if (!(to instanceof Node) || to instanceof HTMLIFrameElement || to instanceof HTMLFrameElement ||
          to instanceof HTMLObjectElement || to instanceof HTMLEmbedElement) d.accepted = false;
      return;
    }
    if (e.type !== 'dragover') return;
    // A page that cancels its dragover takes the drop, and so does a file input; anything else
    // does not. The drop is a copy: a DataTransfer made by a script keeps no dropEffect in
    // WebKitGTK 2.50 (its setter does nothing), so what the page chose cannot be read back.
    d.effect = mine.defaultPrevented || isFileInput(e.target) ? 'copy' : 'none';
    d.accepted = d.effect !== 'none';
    e.preventDefault();
    e.dataTransfer.dropEffect = d.effect;
  };
  for (const type of ['dragenter', 'dragover', 'dragleave', 'drop']) window.addEventListener(type, onDrag, true);
  // Off the view (the program tells), or a drag that starts in the page: the page's own.
  api.left = () => { drag = null; };
  window.addEventListener('dragstart', (e) => { if (e.isTrusted) drag = null; }, true);
}
