// The page's context menu: the engine builds it, the window's filter decides what stays.
#include "platform/gtk/internal.hpp"

#include <vector>

namespace platform {
namespace gtk {
namespace {

// Maps an engine menu item to the program's own MenuItem, the only thing the window's filter is
// asked about. The filter never sees the label or the link behind an item, so two items with the
// same result here are kept or refused alike.
core::MenuItem item_of(WebKitContextMenuItem* item) {
  using core::MenuItem;
  // Asked before the stock action: a separator stands for no command, and the switch would report
  // it as other.
  if (webkit_context_menu_item_is_separator(item)) return MenuItem::separator;
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK: return MenuItem::open_link;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW: return MenuItem::open_link_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK: return MenuItem::download_link;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD: return MenuItem::copy_link_address;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW: return MenuItem::open_image_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK: return MenuItem::download_image;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD: return MenuItem::copy_image;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD: return MenuItem::copy_image_address;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW: return MenuItem::open_frame_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK: return MenuItem::back;
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD: return MenuItem::forward;
    case WEBKIT_CONTEXT_MENU_ACTION_STOP: return MenuItem::stop;
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD: return MenuItem::reload;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY: return MenuItem::copy;
    case WEBKIT_CONTEXT_MENU_ACTION_CUT: return MenuItem::cut;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE: return MenuItem::paste;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT: return MenuItem::paste_as_plain_text;
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE: return MenuItem::delete_text;
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: return MenuItem::select_all;
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS: return MenuItem::input_methods;
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE: return MenuItem::unicode;
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI: return MenuItem::insert_emoji;
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS: return MenuItem::spelling_guess;
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND: return MenuItem::no_guesses_found;
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING: return MenuItem::ignore_spelling;
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING: return MenuItem::learn_spelling;
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR: return MenuItem::ignore_grammar;
    case WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU: return MenuItem::font_menu;
    case WEBKIT_CONTEXT_MENU_ACTION_BOLD: return MenuItem::bold;
    case WEBKIT_CONTEXT_MENU_ACTION_ITALIC: return MenuItem::italic;
    case WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE: return MenuItem::underline;
    case WEBKIT_CONTEXT_MENU_ACTION_OUTLINE: return MenuItem::outline;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: return MenuItem::inspect_element;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW: return MenuItem::open_video_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW: return MenuItem::open_audio_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD: return MenuItem::copy_video_address;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD: return MenuItem::copy_audio_address;
    case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS: return MenuItem::toggle_media_controls;
    case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP: return MenuItem::toggle_media_loop;
    case WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN: return MenuItem::enter_video_fullscreen;
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY: return MenuItem::media_play;
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE: return MenuItem::media_pause;
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE: return MenuItem::media_mute;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK: return MenuItem::download_video;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK: return MenuItem::download_audio;
    // Items without a stock action, custom ones and actions this switch does not list all become
    // other, so a filter that refuses other also drops whatever a later engine adds.
    case WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION:
    case WEBKIT_CONTEXT_MENU_ACTION_CUSTOM:
    default:
      return MenuItem::other;
  }
}

// Copies the item pointers out of the menu's own list. Removing an item changes that list, so a
// loop running directly over it could follow a freed node. The copy takes no references: an item
// must not be touched once it has been removed.
std::vector<WebKitContextMenuItem*> items_of(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> items;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next)
    items.push_back(static_cast<WebKitContextMenuItem*>(l->data));
  return items;
}

// Removes the items the filter refuses, at every level, then submenus left empty and the
// separators that no longer separate anything.
void filter(WebKitContextMenu* menu, const MenuItemFilter& keep) {
  // The filter is asked about separators too. A refused item goes with its whole submenu, whose
  // items are then never asked about; to keep one of them, the filter must accept the parent as
  // well.
  for (WebKitContextMenuItem* item : items_of(menu)) {
    if (!keep(item_of(item))) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    if (WebKitContextMenu* sub = webkit_context_menu_item_get_submenu(item)) {
      // The nested call tidies the submenu's separators before the count below, so a submenu left
      // with separators alone counts as empty and its parent item goes too.
      filter(sub, keep);
      if (webkit_context_menu_get_n_items(sub) == 0) webkit_context_menu_remove(menu, item);
    }
  }
  WebKitContextMenuItem* previous = nullptr;  // the last item kept
  // Reads the menu afresh, since the first pass may have removed items. With back, separator,
  // copy, separator, inspect and a filter that refuses copy and inspect, this pass meets back,
  // separator, separator and drops the second separator; the check after the loop drops the first,
  // which leaves back alone.
  for (WebKitContextMenuItem* item : items_of(menu)) {
    const bool separator = webkit_context_menu_item_is_separator(item);
    // A null previous means that nothing has been kept yet, so a leading separator goes as well.
    if (separator && (!previous || webkit_context_menu_item_is_separator(previous)))
      webkit_context_menu_remove(menu, item);
    else
      previous = item;
  }
  // Runs are already reduced to one separator, so a single removal is enough at the end.
  if (previous && webkit_context_menu_item_is_separator(previous)) webkit_context_menu_remove(menu, previous);
}

// Runs each time the view is about to show a menu and edits the engine's menu in place. Returning
// TRUE keeps the menu from being shown.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer data) {
  const WindowRecord* w = static_cast<WindowRecord*>(data);
  filter(menu, w->options.menu_items);
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: no menu at all
}

}  // namespace

// Needs w.view to exist already. Without a filter nothing is connected and the engine's menu stays
// whole; the handler relies on this and calls the filter untested.
void context_menu_attach(WindowRecord& w) {
  if (!w.options.menu_items) return;
  // The handler gets the record's bare address and holds no reference, so the record must stay in
  // place for as long as the view can emit this signal.
  g_signal_connect(w.view, "context-menu", G_CALLBACK(on_context_menu), &w);
}

}  // namespace gtk
}  // namespace platform
