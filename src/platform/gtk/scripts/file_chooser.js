// In every frame, in a world that pages cannot see: a click on a file input tells the program
// whether it asks for a folder, and its accept list.
(handler) => {
  window.addEventListener('click', (event) => {
    const input = event.composedPath()[0];
    if (!(input instanceof HTMLInputElement) || input.type !== 'file') return;
    handler.postMessage((input.webkitdirectory ? '1' : '0') + String(input.accept || ''));
  }, true);
}
