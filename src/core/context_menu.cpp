/*
 * Sorts the engine's menu items into those kept and those removed, with the inspector following
 * the developer tools flag. The switch names every enumerator and has no default, so compiler
 * warnings for unhandled cases can point to an item added to the enum but not yet sorted here.
 */
#include "core/context_menu.hpp"

namespace core {

bool keep_menu_item(MenuItem item, bool developer_tools) {
  switch (item) {
    case MenuItem::open_link_in_new_window:
    case MenuItem::open_image_in_new_window:
    case MenuItem::open_frame_in_new_window:
    case MenuItem::open_video_in_new_window:
    case MenuItem::open_audio_in_new_window:
    case MenuItem::download_link:
    case MenuItem::download_image:
    case MenuItem::download_video:
    case MenuItem::download_audio:
    // Unrecognised items are removed; keeping one takes an enumerator of its own in the group
    // below.
    case MenuItem::other:
      return false;
    case MenuItem::inspect_element:
      return developer_tools;
    case MenuItem::separator:
    // Stays although its new-window form goes, because it loads in the same window under the
    // navigation rules.
    case MenuItem::open_link:
    case MenuItem::copy_link_address:
    case MenuItem::copy_image:
    case MenuItem::copy_image_address:
    case MenuItem::back:
    case MenuItem::forward:
    case MenuItem::stop:
    case MenuItem::reload:
    case MenuItem::copy:
    case MenuItem::cut:
    case MenuItem::paste:
    case MenuItem::paste_as_plain_text:
    case MenuItem::delete_text:
    case MenuItem::select_all:
    case MenuItem::input_methods:
    case MenuItem::unicode:
    case MenuItem::insert_emoji:
    case MenuItem::spelling_guess:
    case MenuItem::no_guesses_found:
    case MenuItem::ignore_spelling:
    case MenuItem::learn_spelling:
    case MenuItem::ignore_grammar:
    case MenuItem::font_menu:
    case MenuItem::bold:
    case MenuItem::italic:
    case MenuItem::underline:
    case MenuItem::outline:
    case MenuItem::copy_video_address:
    case MenuItem::copy_audio_address:
    case MenuItem::toggle_media_controls:
    case MenuItem::toggle_media_loop:
    case MenuItem::enter_video_fullscreen:
    case MenuItem::media_play:
    case MenuItem::media_pause:
    case MenuItem::media_mute:
      return true;
  }
  // Only a value outside the enumerators gets here, and it is removed too.
  return false;
}

}  // namespace core
