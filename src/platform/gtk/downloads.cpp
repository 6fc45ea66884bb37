// Downloads started by the web views. Only a window that carries a download hook may download:
// the hook picks where each file is saved and hears how the download ended. Everything else is
// cancelled as soon as it starts.
#include <fcntl.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>  // renameat2
#include <set>

#include "core/downloads.hpp"
#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform::gtk {
namespace {

// A download bound for "dir/name" is written under a hidden name of its own, "dir/.name.part",
// which the program creates first (so it is known to be its own) and moves to the real name only
// once the whole file is there: at no moment is there an empty or partial file under the real
// name. The engine writes "<its destination>.wkdownload" beside it and renames that onto it when
// the body is complete (a page's blob: and data: files it writes in place).
constexpr const char* hidden_suffix = ".part";
constexpr const char* engine_suffix = ".wkdownload";
// In the configuration folder: the hidden files of the downloads in flight, one file: URI a
// line. What a killed program leaves there is removed at the next start.
constexpr const char* record_name = ".downloads-in-progress";
// On a download that the program started for a link with a download attribute (see
// `link_script`): the attribute's name, empty when it names nothing.
constexpr const char* link_name_key = "orvel-link-name";
// On a download that the program started for a plain link that a later one superseded: kept
// only when the answer would have become a download of the navigation.
constexpr const char* superseded_key = "orvel-superseded-link";

struct Download {
  std::shared_ptr<DownloadHook> hook;
  std::weak_ptr<AppRecord> app;
  std::weak_ptr<WindowRecord> window;
  WebKitDownload* download = nullptr;  // the engine's, which owns this record
  std::uint64_t document = 0;          // the window's document when the download started
  bool failed = false;
  bool reported = false;
  // A superseded link (see `superseded_key`) whose answer was a page, or that failed before its
  // answer came: nobody hears of it, as nobody would have of the navigation.
  bool dropped = false;
  // Cancelled by the program (the user quit, or closed its window): nobody hears of it either.
  bool abandoned = false;
  bool cancelled = false;  // the engine was told to stop it (cancelling twice ends the UI process)
  std::string destination{};  // the hook's answer, once given
  std::string hidden{};       // the file the engine writes to
};

Download* download_of(gpointer data) { return static_cast<Download*>(data); }

std::string hidden_path_of(const std::string& destination) {
  const size_t slash = destination.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return destination.substr(0, start) + "." + destination.substr(start) + hidden_suffix;
}

std::vector<std::string> temp_paths_of(const std::string& destination) {
  std::string hidden = hidden_path_of(destination);
  std::string engine = hidden + engine_suffix;
  return {std::move(hidden), std::move(engine)};
}


// The file's suggested name, reduced to the part after the last "/", in the downloads folder.
std::string proposed_path(const std::string& dir, const gchar* suggested) {
  std::string name = suggested ? suggested : "";
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

// Something is at the path: a file, a folder, or a symbolic link, dangling or not.
bool occupied(const std::string& path) {
  GStatBuf st;
  return g_lstat(path.c_str(), &st) == 0;
}

// The system's content type of a file, by its name and first bytes, as the opener sees it; empty
// when it cannot tell.
std::string content_type_of(const std::string& path) {
  auto file = Ref<GFile>::adopt(g_file_new_for_path(path.c_str()));
  auto info = Ref<GFileInfo>::adopt(
      g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (!info) return {};
  const char* type = g_file_info_get_content_type(info.get());
  return type ? type : "";
}

bool content_type_is_a(std::string_view type, std::string_view kind) {
  return g_content_type_is_a(std::string(type).c_str(), std::string(kind).c_str());
}

// The permission bits of what the path leads to; 0 when it cannot be read.
unsigned mode_of(const std::string& path) {
  GStatBuf st;
  if (g_stat(path.c_str(), &st) != 0) return 0;
  return static_cast<unsigned>(st.st_mode) & 07777u;
}

void remove_written(const std::string& hidden) {
  for (const std::string& path : {hidden, hidden + engine_suffix}) g_unlink(path.c_str());
}

}  // namespace

struct DownloadRegistry {
  std::string dir;  // where downloads go (core::pasta_de_downloads), read once at build
  std::vector<Download*> running;  // from download-started until finished
  std::string record_path;
  std::set<std::string> recorded;  // the hidden files in flight that the record lists
};

namespace {

// The record is a journal: a line "+file-uri" before the engine's file is created, "-file-uri"
// once it is gone, appended (never rewritten, so a burst of downloads costs one short write each)
// and removed when nothing is in flight. A killed program leaves it with what it had added and
// not yet taken back. Not flushed to the disk: power loss costs no more than a hidden file.
void note_in_record(DownloadRegistry& r, char change, const std::string& hidden) {
  if (r.record_path.empty()) return;
  if (change == '-' && r.recorded.empty()) {
    g_unlink(r.record_path.c_str());
    return;
  }
  GCharPtr uri(g_filename_to_uri(hidden.c_str(), nullptr, nullptr));
  if (!uri) return;
  std::string line(1, change);
  line.append(uri.get()).append("\n");
  GCharPtr folder(g_path_get_dirname(r.record_path.c_str()));
  g_mkdir_with_parents(folder.get(), 0700);
  const int fd = g_open(r.record_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write of a short line: whole or not at all, whatever else appends to it.
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
  g_close(fd, nullptr);
}

void record_hidden(DownloadRegistry& r, const std::string& hidden) {
  r.recorded.insert(hidden);
  note_in_record(r, '+', hidden);
}

void forget_hidden(DownloadRegistry& r, const std::string& hidden) {
  if (r.recorded.erase(hidden) == 0) return;
  note_in_record(r, '-', hidden);
}

// What the record of a run that ended without cleaning up lists as still in flight: its hidden
// files and the engine's beside them. Only names of the hidden form are touched.
void remove_left_behind(DownloadRegistry& r) {
  gchar* text = nullptr;
  if (!g_file_get_contents(r.record_path.c_str(), &text, nullptr, nullptr)) return;
  GCharPtr owned(text);
  StrvPtr lines(g_strsplit(text, "\n", -1));
  std::set<std::string> in_flight;
  for (gchar** line = lines.get(); line && *line; ++line) {
    const char change = **line;
    if (change != '+' && change != '-') continue;
    GCharPtr path(g_filename_from_uri(*line + 1, nullptr, nullptr));
    if (!path) continue;
    if (change == '+')
      in_flight.insert(path.get());
    else
      in_flight.erase(path.get());
  }
  for (const std::string& path : in_flight) {
    GCharPtr base(g_path_get_basename(path.c_str()));
    if (base.get()[0] != '.' || !g_str_has_suffix(base.get(), hidden_suffix)) continue;
    remove_written(path);
  }
  g_unlink(r.record_path.c_str());
}

// Moves the whole file to its real name, never over a file that is there: when another one took
// the name meanwhile, the next free number. The path it now has, or nothing.
std::optional<std::string> move_into_place(const std::string& hidden, const std::string& destination) {
  std::string target = destination;
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without the no-replace rename: a hard link is just as safe, where it has
      // those; otherwise a rename onto a name that was free a moment ago.
      if (link(hidden.c_str(), target.c_str()) == 0) {
        g_unlink(hidden.c_str());
        return target;
      }
      if (errno != EEXIST && !occupied(target) && g_rename(hidden.c_str(), target.c_str()) == 0) return target;
    }
    if (errno != EEXIST) return std::nullopt;
    target = core::escolher_destino(destination, std::nullopt, occupied);
    if (occupied(target)) return std::nullopt;
  }
  return std::nullopt;
}

// The answer names its file: a Content-Disposition with a file name.
bool answer_names_file(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  if (!headers) return false;
  char* disposition = nullptr;
  GHashTable* params = nullptr;
  if (!soup_message_headers_get_content_disposition(headers, &disposition, &params)) return false;
  const bool named = g_hash_table_contains(params, "filename");
  g_free(disposition);
  g_hash_table_destroy(params);
  return named;
}

// The engine would have turned the answer of a navigation into a download: an attachment, or a
// type the view cannot show (see on_decide_response).
bool answer_is_download(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return false;
  if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
    char* disposition = nullptr;
    if (soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
      const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
      g_free(disposition);
      if (attachment) return true;
    }
  }
  WebKitWebView* view = webkit_download_get_web_view(download);
  const gchar* type = webkit_uri_response_get_mime_type(response);
  return !view || !type || !webkit_web_view_can_show_mime_type(view, type);
}

// The save button of the engine's PDF viewer (WebKitGTK 2.50) downloads the document from a blob:
// address of the viewer's own scheme, always suggesting "document.pdf".
constexpr const char* viewer_blob_prefix = "blob:webkit-pdfjs-viewer:";

std::optional<DownloadRequest::ShownDocument> shown_document(WebKitDownload* download, const Download& d) {
  const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  auto w = d.window.lock();
  if (!uri || !g_str_has_prefix(uri, viewer_blob_prefix) || !w || !w->view) return std::nullopt;
  WebKitWebResource* resource = webkit_web_view_get_main_resource(w->view);
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  const gchar* type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
  if (!type || g_ascii_strcasecmp(type, "application/pdf") != 0) return std::nullopt;
  const gchar* address = webkit_web_resource_get_uri(resource);
  const gchar* suggested = webkit_uri_response_get_suggested_filename(response);
  return DownloadRequest::ShownDocument{address ? address : "", suggested ? suggested : ""};
}

// A download whose request was redirected ends where the window's navigation rule sends its last
// address, as a navigation there would: the window may show it, or the download is cancelled
// before a byte is kept and the address is handed over (or dropped). The engine follows a
// download's redirects without asking (WebKitGTK 2.50 has no signal for them), so only the last
// address is seen, once its answer has come; the hops before it, and the request to it, are out
// of reach here. Navigations that become downloads were checked at every redirect already.
bool redirected_away(WebKitDownload* download, const Download& d) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const gchar* requested = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const gchar* answered = response ? webkit_uri_response_get_uri(response) : nullptr;
  auto w = d.window.lock();
  if (!answered || !requested || g_strcmp0(answered, requested) == 0 || !w || !w->options.on_navigation) return false;
  App app = app_of(*w);
  const Route route = w->options.on_navigation(app, Navigation{answered, Frame::top, false, true, false});
  if (route == Route::load) return false;
  if (route == Route::hand_over) app.open_url(answered);
  return true;
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer data) {
  Download* d = download_of(data);
  if ((g_object_get_data(G_OBJECT(download), superseded_key) && !answer_is_download(download)) ||
      redirected_away(download, *d)) {
    d->dropped = true;
    d->cancelled = true;
    webkit_download_cancel(download);
    return TRUE;
  }
  auto record = d->app.lock();
  std::optional<std::string> chosen;
  // A downloads folder that is missing is made as the desktop's own would be (0700); one that
  // cannot be made fails the download, which the hook hears of.
  if (record && g_mkdir_with_parents(record->downloads->dir.c_str(), 0700) != 0) {
    g_debug("download: cannot make %s: %s", record->downloads->dir.c_str(), g_strerror(errno));
    record.reset();
  }
  if (record && d->hook->requested) {
    // A name that the answer gives itself (Content-Disposition) comes before the link's.
    const auto* link_name = static_cast<const char*>(g_object_get_data(G_OBJECT(download), link_name_key));
    if (link_name && *link_name && !answer_names_file(download)) suggested = link_name;
    DownloadRequest request;
    request.proposed_path = proposed_path(record->downloads->dir, suggested);
    request.downloads_dir = record->downloads->dir;
    request.temp_paths = temp_paths_of;
    request.exists = occupied;
    request.shown_document = shown_document(download, *d);
    App app(record);
    chosen = d->hook->requested(app, request);
  }
  GCharPtr uri;
  if (chosen && record && !occupied(*chosen)) {
    std::string hidden = hidden_path_of(*chosen);
    // Recorded before it exists; created here, so that the engine (which may replace its own
    // destination) only ever writes over the program's own file.
    record_hidden(*record->downloads, hidden);
    const int fd = g_open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      g_close(fd, nullptr);
      uri.reset(g_filename_to_uri(hidden.c_str(), nullptr, nullptr));
    }
    if (uri) {
      d->destination = *chosen;
      d->hidden = std::move(hidden);
    } else {
      if (fd >= 0) g_unlink(hidden.c_str());
      forget_hidden(*record->downloads, hidden);
    }
  }
  if (!uri) {
    d->cancelled = true;
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload*, GError*, gpointer data) { download_of(data)->failed = true; }

// The engine takes a connection that closes early for the end of the body and reports success;
// the announced length tells. Only an unencoded body can be measured against it.
bool came_short(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return false;
  const guint64 announced = webkit_uri_response_get_content_length(response);
  if (announced == 0) return false;
  if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
    const char* encoding = soup_message_headers_get_one(headers, "Content-Encoding");
    if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0) return false;
  }
  return webkit_download_get_received_data_length(download) < announced;
}

void stop_running(AppRecord& app, Download* d) {
  auto& running = app.downloads->running;
  running.erase(std::remove(running.begin(), running.end(), d), running.end());
}

void on_finished(WebKitDownload* download, gpointer data) {
  Download* d = download_of(data);
  auto record = d->app.lock();
  if (record) stop_running(*record, d);
  if (g_object_get_data(G_OBJECT(download), superseded_key) && !webkit_download_get_destination(download))
    d->dropped = true;
  if (d->reported || d->dropped || d->abandoned) return;
  d->reported = true;
  // A cut-off file is no download (the engine takes one whose connection closed early for the
  // end of the body).
  if (!d->failed && came_short(download)) d->failed = true;
  std::optional<std::string> saved;
  if (!d->hidden.empty()) {
    if (!d->failed) saved = move_into_place(d->hidden, d->destination);
    if (!saved) {
      d->failed = true;
      saved = d->destination;  // the name it was bound for
      remove_written(d->hidden);
    }
    if (record) forget_hidden(*record->downloads, d->hidden);
  }
  if (!record || !d->hook->finished) return;
  DownloadResult result;
  result.path = std::move(saved);
  result.success = !d->failed;
  if (result.success && result.path) {
    result.content_type = content_type_of(*result.path);
    result.mode = mode_of(*result.path);
  }
  result.is_a = content_type_is_a;
  result.document = d->document;
  App app(record);
  d->hook->finished(app, result);
}

// A response that the view cannot show becomes a download (attachments already do).
gboolean on_decide_response(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) return FALSE;
  webkit_policy_decision_download(decision);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* app = static_cast<AppRecord*>(data);
  WebKitWebView* view = webkit_download_get_web_view(download);
  std::shared_ptr<WindowRecord> owner;
  for (const auto& [label, w] : app->windows)
    if (view && w->view == view) owner = w;
  if (!owner || !owner->options.on_download) {
    webkit_download_cancel(download);
    return;
  }
  // The engine's destination is the program's own hidden file, made empty before it is handed
  // over (see on_decide_destination).
  webkit_download_set_allow_overwrite(download, TRUE);

  auto* d = new Download{.hook = owner->options.on_download,
                         .app = owner->app,
                         .window = owner,
                         .download = download,
                         .document = document_number(*owner)};
  app->downloads->running.push_back(d);
  g_object_set_data_full(G_OBJECT(download), "orvel-download", d, [](gpointer p) {
    Download* gone = download_of(p);
    if (auto record = gone->app.lock()) stop_running(*record, gone);
    delete gone;
  });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), d);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), d);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), d);
}

// ---- Links that a page follows together -------------------------------------------------------
// The engine follows a click on such a link as a navigation of the frame until its answer has
// come, and a second one cancels the first before its request is even sent: a page that starts
// several downloads in one task (a document and its XML behind one button, "download all") got
// only the last. So the program takes those clicks in the top frame, cancels the navigation and
// starts the download itself on the same view: download-started and the window's hook then see
// it like any other.
//
// A plain link's answer may be an attachment, and then it is a download too; but the page
// cannot tell, and neither can the program until the answer comes. So when a second link is
// followed in the same task (which cancels the first link's navigation before its request is
// sent), the program starts the first one as a download that is kept only if its answer would
// have become one (an attachment, or a type the view cannot show); the answer of a page is
// dropped unseen, as the web's rule for navigations wants (the later replaces the earlier).
// Changes of window.location are never seen here and keep that rule as they are.
//
// Two scripts share the work:
// - `link_script`, in a world of its own that pages cannot see, holds the rules and the message
//   handler. It hears a user's clicks itself, last on `window` in the bubble phase, so that a page
//   that cancels its own link's click is obeyed.
// - `scripted_click_script`, in the page's world, is there for clicks that a script makes: their
//   event may reach no listener of another world (a link created and clicked without being put
//   into the document, the usual way to save a file made by the page), and it may not be
//   cancelable (dispatchEvent(new MouseEvent('click'))). It wraps HTMLElement's click() and
//   EventTarget's dispatchEvent() for clicks on links, listens last on the event's path while the
//   click runs and, unless the page cancelled it, asks the other world over an event of a random
//   name. When the program takes the link, the link's own action is stopped: by cancelling the
//   event, or, for an event that cannot be cancelled, by taking the link's href away until the
//   click has run. It posts nothing itself and holds no handler, so `window.webkit` stays
//   undefined; what pages can see is that these two functions are not the engine's.
//
// Left to the engine: links the page has already cancelled, clicks with a modifier key (they
// ask for a new window), links with another target, addresses of another origin (the engine
// ignores the attribute for them and navigates), and frames.

constexpr const char* world_name = "downloads";
constexpr const char* handler_name = "download";
std::string string_property(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return {};
  auto value = Ref<JSCValue>::adopt(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return {};
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? text.get() : "";
}

bool bool_property(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return false;
  auto value = Ref<JSCValue>::adopt(jsc_value_object_get_property(object, name));
  return value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
}

// The message comes as a WebKitJavascriptResult in this API version.
void on_link(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* message = webkit_javascript_result_get_js_value(result);
  auto w = static_cast<std::weak_ptr<WindowRecord>*>(data)->lock();
  if (!w || !w->view || !w->options.on_download) return;
  const std::string uri = string_property(message, "url");
  // The page's process posts this: what it names is checked again here.
  if (!core::is_own_link_download(document_address(*w), uri)) return;
  auto download = Ref<WebKitDownload>::adopt(webkit_web_view_download_uri(w->view, uri.c_str()));
  if (!download) return;
  // The engine announces the download (download-started) only once its request is under way.
  g_object_set_data_full(G_OBJECT(download.get()), link_name_key, g_strdup(string_property(message, "name").c_str()),
                         g_free);
  if (bool_property(message, "superseded"))
    g_object_set_data(G_OBJECT(download.get()), superseded_key, GINT_TO_POINTER(1));
}

}  // namespace

void downloads_attach(AppRecord& app, WebKitWebContext* context) {
  app.downloads = std::make_shared<DownloadRegistry>();
  std::optional<std::string> xdg_download_dir;
  if (const gchar* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir) xdg_download_dir = dir;
  app.downloads->dir = core::pasta_de_downloads(xdg_download_dir, g_get_home_dir());
  GCharPtr path(g_build_filename(App(app.self.lock()).config_dir().c_str(), record_name, nullptr));
  app.downloads->record_path = path.get();
  remove_left_behind(*app.downloads);
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &app);
}

int downloads_running(const AppRecord& app, const WindowRecord* window) {
  if (!app.downloads) return 0;
  return static_cast<int>(std::count_if(app.downloads->running.begin(), app.downloads->running.end(), [&](Download* d) {
    return !d->abandoned && (!window || d->window.lock().get() == window);
  }));
}

void downloads_abandon(AppRecord& app, const WindowRecord* window) {
  if (!app.downloads) return;
  for (Download* d : std::vector(app.downloads->running)) {
    if (d->abandoned || (window && d->window.lock().get() != window)) continue;
    d->abandoned = true;
    // The engine stops in its own process, a moment later: its files go now, while the program
    // may still end at once. The record keeps them until the next start, for what the engine
    // might yet write. (Held across the cancel, which may finish the download and let it go.)
    const std::string hidden = d->hidden;
    auto held = Ref<WebKitDownload>::retain(d->download);
    if (!std::exchange(d->cancelled, true)) webkit_download_cancel(held.get());
    if (!hidden.empty()) remove_written(hidden);
  }
}

void downloads_attach_view(WindowRecord& window) {
  if (!window.options.on_download) return;
  g_signal_connect(window.view, "decide-policy", G_CALLBACK(on_decide_response), nullptr);

  WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(window.view);
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, handler_name, world_name);
  g_signal_connect_data(ucm, (std::string("script-message-received::") + handler_name).c_str(),
                        G_CALLBACK(on_link), new std::weak_ptr<WindowRecord>(window.self),
                        [](gpointer p, GClosure*) { delete static_cast<std::weak_ptr<WindowRecord>*>(p); },
                        GConnectFlags(0));
  // A name of the view's own, that no page uses for its events.
  GCharPtr uuid(g_uuid_string_random());
  std::string channel = "x";
  for (const char* c = uuid.get(); *c; ++c)
    if (*c != '-') channel += *c;
  add_page_script(ucm, scripts::download_links, world_name, handler_name, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, {channel});
  add_page_script(ucm, scripts::scripted_clicks, nullptr, nullptr, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, {channel});
}

}  // namespace platform::gtk
