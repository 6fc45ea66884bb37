#pragma once
// Windows with a web view: what a window is built from, its hooks, and the handle to it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/context_menu.hpp"
#include "core/keys.hpp"
#include "platform/download.hpp"

namespace platform {

class App;
class Window;

// ---- Window hooks -------------------------------------------------------------------------
// Called on the UI thread with plain values; the App handle is the hook's own.

// Before a navigation of the window's web view (top frame, and frames where the engine asks):
// true lets it load, false cancels it.
using NavigationHook = std::function<bool(App&, const std::string& url)>;
// A page asked for a new window (a link with a new-window target, window.open). No window is
// ever created; the hook decides what becomes of the address.
using NewWindowHook = std::function<void(App&, const std::string& url)>;

// Decides, item by item, what stays of the engine's context menu over a page.
using MenuItemFilter = std::function<bool(core::MenuItem)>;

// The texts of a window's find bar (Ctrl+F), in the program's language.
struct FindBarTexts {
  std::string placeholder;
  std::string previous;  // the buttons' accessible names and tooltips
  std::string next;
  std::string no_match;  // shown while the text is nowhere on the page
};

enum class PageLoad { started, finished };
using PageLoadHook = std::function<void(Window&, PageLoad)>;

struct WindowOptions {
  std::string label;
  std::string url;    // absolute address of the first page
  std::string title;
  bool center = false;
  std::optional<std::pair<double, double>> inner_size;  // logical pixels
  std::optional<double> min_inner_width;                // logical pixels
  std::optional<double> min_inner_height;
  bool zoom_hotkeys = false;
  core::KeySet keys = core::KeySet::none;      // reload, history, find and print keys
  FindBarTexts find_bar;
  MenuItemFilter menu_items;                   // none: the engine's context menu as it is
  bool developer_tools = false;                // the engine's web inspector
  std::vector<std::string> top_frame_scripts;  // run at document start, top-level frame only
  NavigationHook on_navigation;                // none: every navigation loads
  NewWindowHook on_new_window;                 // none: new-window requests are refused
  std::shared_ptr<DownloadHook> on_download;   // none: downloads in this window are refused
  PageLoadHook on_page_load;
};

// The backend's own record of one open window.
struct WindowRecord;

// A window found by label or just built. The handle does not keep the window open; once the
// window is gone its operations do nothing.
class Window {
 public:
  explicit Window(std::weak_ptr<WindowRecord> record) : record_(std::move(record)) {}
  void unminimize();
  void show();
  void set_focus();
  // Brings up the system's print dialog for the window's web view, without blocking the caller.
  void print();

 private:
  std::weak_ptr<WindowRecord> record_;
};

}  // namespace platform
