// The engine fetches a notification's icon, image and badge from wherever the page names them
// (WebKitGTK 2.50, before show-notification), though the desktop only ever shows the
// application's icon. The window's content rules keep those fetches to the hosts its pages may
// come from, whichever way a page reaches the engine; pages' notifications made the usual way
// lose the three options before the engine sees them, in every frame, for the constructor and
// for service workers' registrations, so that nothing is fetched for them at all.
() => {
  const strip = (options) => {
    if (options === null || typeof options !== 'object') return options;
    const copy = Object.assign({}, options);
    delete copy.icon; delete copy.image; delete copy.badge;
    return copy;
  };
  if (typeof window.Notification === 'function') {
    window.Notification = new Proxy(window.Notification, {
      construct(target, args, newTarget) {
        if (args.length > 1) args[1] = strip(args[1]);
        return Reflect.construct(target, args, newTarget === window.Notification ? target : newTarget);
      },
    });
  }
  const registration = window.ServiceWorkerRegistration && window.ServiceWorkerRegistration.prototype;
  if (registration && typeof registration.showNotification === 'function') {
    const show = registration.showNotification;
    Object.defineProperty(registration, 'showNotification', {
      configurable: true, writable: true,
      value: function showNotification(title, options) { return show.call(this, title, strip(options)); },
    });
  }
}
