// In every frame, in a world that pages cannot see: the first focus of a field that is spell
// checked tells the program once, which then loads the dictionaries.
(handler) => {
  const checked = (e) => e instanceof Element && (e.isContentEditable || e.localName === 'textarea' ||
      (e.localName === 'input' && (e.type === 'text' || e.type === 'search')));
  const onFocus = (event) => {
    if (!checked(event.target)) return;
    document.removeEventListener('focusin', onFocus, true);
    handler.postMessage(null);
  };
  document.addEventListener('focusin', onFocus, true);
}
