// The windows' document filters: content rules that the engine applies in the page's process,
// where it knows which frame loads a document. The UI process's navigation decision does not
// say which frame navigates (WebKitNavigationAction of WebKitGTK 2.50 has no frame), so where a
// window's navigation hook answers differently for the top frame and a frame, the navigation is
// let through to these rules: a frame's document is stopped silently, and the top frame's fails
// with the engine's "blocked by a content blocker" error, which the window's navigation takes up
// (platform/gtk/navigation.cpp). Here the rules are compiled and attached. They also
// see every redirect before it is followed, including those that never reach the navigation
// decision.
#include <map>

#include <nlohmann/json.hpp>

#include "platform/gtk/internal.hpp"

namespace platform {

struct DocumentFilters {
  struct Entry {
    // set once compiled; a boxed type, not a GObject
    gtk::Owned<WebKitUserContentFilter, webkit_user_content_filter_unref> filter;
    std::vector<std::weak_ptr<WindowRecord>> waiting;
  };
  gtk::Ref<WebKitUserContentFilterStore> store;
  std::map<std::string, Entry, std::less<>> by_text;
};

namespace gtk {
namespace {

void add_filter(WindowRecord& w, WebKitUserContentManager* ucm, WebKitUserContentFilter* filter) {
  webkit_user_content_manager_add_filter(ucm, filter);
  navigation_filter_active(w);
}

struct Compiling {
  std::weak_ptr<AppRecord> app;
  std::string text;
};

void on_compiled(GObject* store, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Compiling> compiling(static_cast<Compiling*>(data));
  ErrorOut error;
  Owned<WebKitUserContentFilter, webkit_user_content_filter_unref> filter(
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, error.ptr()));
  auto app = compiling->app.lock();
  if (!app) return;
  auto& entry = app->document_filters->by_text[compiling->text];
  std::vector<std::weak_ptr<WindowRecord>> waiting = std::move(entry.waiting);
  if (!filter) {
    // Rules the engine cannot read are a fault of the build; the windows go on without them.
    g_warning("document filter: %s", error.message());
    app->document_filters->by_text.erase(compiling->text);
    return;
  }
  entry.filter = std::move(filter);
  for (const auto& weak : waiting)
    if (auto w = weak.lock(); w && w->view)
      add_filter(*w, webkit_web_view_get_user_content_manager(w->view), entry.filter.get());
}

// The engine shows a PDF in a viewer of its own, a frame of the PDF's document under its
// internal scheme (WebKitGTK 2.50: webkit-pdfjs-viewer://pdfjs/web/viewer.html), which it loads
// without asking the navigation hook, with the viewer's own scripts and worker. The window's rules
// know nothing of it; it is let through, whatever it loads.
std::string with_the_engines_viewer(const std::string& rules) {
  nlohmann::json list = nlohmann::json::parse(rules, nullptr, false);
  if (!list.is_array()) return rules;  // the engine will refuse it and say why
  list.push_back({{"trigger", {{"url-filter", "^webkit-pdfjs-viewer:"}}},
                  {"action", {{"type", "ignore-previous-rules"}}}});
  return list.dump();
}

}  // namespace

void document_filter_attach(AppRecord& app, WindowRecord& w, WebKitUserContentManager* ucm) {
  if (!app.document_filters) {
    app.document_filters = std::make_shared<DocumentFilters>();
    // The engine keeps compiled rules in files; they go with the web cache.
    GCharPtr dir(g_build_filename(g_get_user_cache_dir(), app.config.identity.app_id.c_str(), "content-filters", nullptr));
    app.document_filters->store = Ref<WebKitUserContentFilterStore>::adopt(webkit_user_content_filter_store_new(dir.get()));
  }
  DocumentFilters& filters = *app.document_filters;
  const std::string& text = w.options.document_filter;
  const auto found = filters.by_text.find(text);
  if (found != filters.by_text.end()) {
    if (found->second.filter) {
      add_filter(w, ucm, found->second.filter.get());
    } else {
      found->second.waiting.push_back(w.self);
    }
    return;
  }
  const std::string identifier = "document-filter-" + std::to_string(filters.by_text.size());
  filters.by_text[text].waiting.push_back(w.self);
  const std::string rules = with_the_engines_viewer(text);
  BytesPtr bytes(g_bytes_new(rules.data(), rules.size()));
  webkit_user_content_filter_store_save(filters.store.get(), identifier.c_str(), bytes.get(), nullptr, on_compiled,
                                        new Compiling{app.self, text});
}

}  // namespace gtk
}  // namespace platform
