#include "app/page_dialogs.hpp"

#include <memory>

namespace app {

platform::PageDialogHook page_dialog_hook(std::string product, core::Clock now) {
  auto pacer = std::make_shared<core::PageDialogPacer>();
  return [pacer, product = std::move(product), now = std::move(now)](
             platform::App&, platform::Window& window, const platform::PageDialogRequest& request,
             std::function<void(platform::PageDialogAnswer)> answer) {
    if (request.kind == core::PageDialogKind::leave) {
      window.show_page_dialog(core::page_dialog(request.kind, {}, {}, {}, false),
                              [answer = std::move(answer)](const platform::PageDialogResult& r) {
                                answer({.confirmed = r.confirmed, .text = {}});
                              });
      return;
    }
    const auto action = pacer->on_open(request.document, now());
    if (action == core::PageDialogPacer::Action::answer_unshown) {
      answer({});
      return;
    }
    const std::string title = core::page_dialog_title(request.page_address, product);
    window.show_page_dialog(core::page_dialog(request.kind, title, request.message, request.default_text,
                                              action == core::PageDialogPacer::Action::show_with_stop),
                            [pacer, now, document = request.document,
                             answer = std::move(answer)](const platform::PageDialogResult& r) {
                              pacer->on_close(document, now(), r.checked);
                              answer({.confirmed = r.confirmed, .text = r.text});
                            });
  };
}

}  // namespace app
