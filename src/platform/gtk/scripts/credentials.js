// Forms are reported once each (a form element, or the password inputs outside any form as one
// group), when the document has been parsed and whenever the page adds one later. `fill` is the
// program's answer: the user and password fields' indexes among the reported inputs, and the
// credentials, the most recent first.
(handler) => {
  const post = (message) => handler.postMessage(JSON.stringify(message));
  const inputsOf = (owner) => (owner instanceof HTMLFormElement
      ? Array.from(owner.elements).filter((e) => e instanceof HTMLInputElement)
      : Array.from(document.querySelectorAll('input')).filter((e) => !e.form));
  const describe = (e, withValue) => {
    const field = { tipo: e.type, autocomplete: e.getAttribute('autocomplete') || '',
                    visivel: e.getClientRects().length > 0 };
    if (withValue) field.valor = e.value;
    return field;
  };

  window.addEventListener('submit', (event) => {
    const form = event.target;
    if (!event.isTrusted || !(form instanceof HTMLFormElement)) return;
    const fields = inputsOf(form);
    if (!fields.some((e) => e.type === 'password' && e.value)) return;
    post({ t: 'submit', campos: fields.map((e) => describe(e, true)) });
  }, true);

  const reported = [];
  const seen = new WeakSet();
  const scan = () => {
    const owners = new Set();
    for (const e of document.querySelectorAll('input')) if (e.type === 'password') owners.add(e.form || document);
    for (const owner of owners) {
      if (seen.has(owner)) continue;
      seen.add(owner);
      const fields = inputsOf(owner);
      reported.push(fields);
      post({ t: 'form', n: reported.length - 1, campos: fields.map((e) => describe(e, false)) });
    }
  };
  let scheduled = false;
  const later = () => {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => { scheduled = false; scan(); }, 50);
  };
  document.addEventListener('DOMContentLoaded', () => {
    scan();
    new MutationObserver(later).observe(document, { childList: true, subtree: true });
  });

  let touched = null;
  const waiting = [];
  const touch = (event) => {
    if (!event.isTrusted || touched) return;
    touched = event;
    for (const f of waiting.splice(0)) f();
  };
  window.addEventListener('pointerdown', touch, true);
  window.addEventListener('keydown', touch, true);
  // The fields the user has typed into: a store that answers late must not fill under the user's
  // typing.
  const typed = new WeakSet();
  window.addEventListener('input', (event) => { if (event.isTrusted) typed.add(event.target); }, true);

  const set = (e, value) => {
    e.value = value;
    e.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertReplacementText', data: value }));
    e.dispatchEvent(new Event('change', { bubbles: true }));
  };
  let lists = 0;
  const offer = (user, list) => {
    const offered = document.createElement('datalist');
    offered.id = 'credenciais-salvas-' + (++lists);
    for (const c of list) {
      const option = document.createElement('option');
      option.value = c[0];
      offered.append(option);
    }
    (document.body || document.documentElement).append(offered);
    user.setAttribute('list', offered.id);
  };
  const fill = (user, password, list) => {
    if (!password.isConnected || password.value) return;
    const typing = typed.has(user) || typed.has(password) ||
                   (touched.type === 'keydown' && touched.key.length === 1 &&
                    (touched.target === user || touched.target === password));
    const passwordOf = (name) => (list.find((c) => c[0] === name) || [])[1];
    if (user) {
      // A user picked among the offered ones brings its password; one typed letter by letter
      // does not (the user is typing a password of their own next).
      user.addEventListener('input', (event) => {
        if (/^(insertText|delete)/.test(event.inputType || '')) return;
        const found = passwordOf(user.value);
        if (found !== undefined && !password.value) set(password, found);
      });
      if (list.length > 1) offer(user, list);
    }
    if (typing) return;
    if (user && user.value) {
      // The page named the user itself.
      const found = passwordOf(user.value);
      if (found !== undefined) set(password, found);
      return;
    }
    if (user && list.length > 1) return;
    if (user) set(user, list[0][0]);
    set(password, list[0][1]);
  };
  globalThis.credentials = {
    fill(n, userIndex, passwordIndex, list) {
      const fields = reported[n];
      if (!fields || !list.length) return;
      const run = () => fill(userIndex >= 0 ? fields[userIndex] : null, fields[passwordIndex], list);
      if (touched) run(); else waiting.push(run);
    },
  };
}
