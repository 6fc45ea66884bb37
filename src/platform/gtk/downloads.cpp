// Downloads started by the web views. Only a window that carries a download hook may download:
// the hook picks where each file is saved and hears how the download ended. Everything else is
// cancelled as soon as it starts.
#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <sys/stat.h>

#include "platform/gtk/internal.hpp"

namespace platform::gtk {
namespace {

// The engine writes "<destination>.wkdownload" and renames it when the body is complete.
constexpr const char* temp_suffix = ".wkdownload";

struct Download {
  std::shared_ptr<DownloadHook> hook;
  std::weak_ptr<AppRecord> app;
  std::weak_ptr<WindowRecord> window;
  bool failed = false;
  bool reported = false;
};

Download* download_of(gpointer data) { return static_cast<Download*>(data); }

// Where the engine would have put the file: its suggested name, reduced to the part after the
// last "/", in the user's downloads folder, or in the home folder when the system names none.
std::string proposed_path(const AppRecord& app, const gchar* suggested) {
  const std::string dir = app.downloads_dir ? *app.downloads_dir : std::string(g_get_home_dir());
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

std::optional<std::string> local_path(const gchar* destination) {
  if (!destination) return std::nullopt;
  if (!g_str_has_prefix(destination, "file:")) return std::string(destination);
  GCharPtr path(g_filename_from_uri(destination, nullptr, nullptr));
  if (!path) return std::nullopt;
  return std::string(path.get());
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

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer data) {
  Download* d = download_of(data);
  auto record = d->app.lock();
  std::optional<std::string> chosen;
  if (record && d->hook->requested) {
    DownloadRequest request;
    request.proposed_path = proposed_path(*record, suggested);
    request.downloads_dir = record->downloads_dir;
    request.temp_suffix = temp_suffix;
    request.exists = occupied;
    request.shown_document = shown_document(download, *d);
    App app(record);
    chosen = d->hook->requested(app, request);
  }
  // With overwriting off, the engine deletes a file it finds at the destination: never let it
  // see one.
  GCharPtr uri;
  if (chosen && !occupied(*chosen)) uri.reset(g_filename_to_uri(chosen->c_str(), nullptr, nullptr));
  if (!uri) {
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

void on_finished(WebKitDownload* download, gpointer data) {
  Download* d = download_of(data);
  if (d->reported) return;
  d->reported = true;
  std::optional<std::string> saved = local_path(webkit_download_get_destination(download));
  if (!d->failed && came_short(download)) {
    // A cut-off file is no download: take it away, as the engine does with failures it sees.
    d->failed = true;
    if (saved) g_unlink(saved->c_str());
  }
  auto record = d->app.lock();
  if (!record || !d->hook->finished) return;
  DownloadResult result;
  result.path = std::move(saved);
  result.success = !d->failed;
  if (result.success && result.path) {
    result.content_type = content_type_of(*result.path);
    result.mode = mode_of(*result.path);
  }
  result.is_a = content_type_is_a;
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
  webkit_download_set_allow_overwrite(download, FALSE);

  auto* d = new Download{owner->options.on_download, owner->app, owner};
  g_object_set_data_full(G_OBJECT(download), "orvel-download", d, [](gpointer p) { delete download_of(p); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), d);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), d);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), d);
}

}  // namespace

void downloads_attach(AppRecord& app, WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), &app);
}

void downloads_attach_view(WindowRecord& window) {
  if (window.options.on_download)
    g_signal_connect(window.view, "decide-policy", G_CALLBACK(on_decide_response), nullptr);
}

}  // namespace platform::gtk
