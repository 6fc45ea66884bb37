// The bridge's own script, in its world, top frame only, before any script of the page.
(handler) => {
  const post = window.postMessage.bind(window);
  window.addEventListener('message', (event) => {
    if (event.source !== window) return;
    const request = event.data;
    if (request === null || typeof request !== 'object' || request.__bridge !== 'invoke') return;
    const id = request.id;
    const reply = (answer) => post(Object.assign({ __bridge: 'reply', id }, answer), '*');
    let sent;
    try {
      sent = handler.postMessage({ cmd: request.cmd, args: request.args === undefined ? {} : request.args });
    } catch (e) {
      reply({ ok: false, error: 'invalid bridge call: ' + String(e && e.message) });
      return;
    }
    sent.then((value) => reply({ ok: true, value: value === undefined ? null : value }),
              (error) => reply({ ok: false, error: String(error && error.message !== undefined ? error.message : error) }));
  });
}
