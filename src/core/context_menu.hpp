#pragma once
// The page's context menu in a program that shows one service: what may stay of the engine's
// own items.

namespace core {

// The engine's stock items, by what they do. `other` is anything the engine adds that is not
// named here (its custom items, items of a newer engine): nobody has checked what they do.
enum class MenuItem {
  separator,
  open_link,  // in the same window, through the navigation rules
  open_link_in_new_window,
  download_link,
  copy_link_address,
  open_image_in_new_window,
  download_image,
  copy_image,
  copy_image_address,
  open_frame_in_new_window,
  back,
  forward,
  stop,
  reload,
  copy,
  cut,
  paste,
  paste_as_plain_text,
  delete_text,
  select_all,
  input_methods,
  unicode,
  insert_emoji,
  spelling_guess,
  no_guesses_found,
  ignore_spelling,
  learn_spelling,
  ignore_grammar,
  font_menu,
  bold,
  italic,
  underline,
  outline,
  inspect_element,
  open_video_in_new_window,
  open_audio_in_new_window,
  download_video,
  download_audio,
  copy_video_address,
  copy_audio_address,
  toggle_media_controls,
  toggle_media_loop,
  enter_video_fullscreen,
  media_play,
  media_pause,
  media_mute,
  other,
};

// Whether the item stays in the menu. Everything that would open another window (which would
// show a service page in a browser where the user is not signed in), save a link, an image or
// a media file, or open the web inspector goes; the inspector stays only where the developer
// tools are switched on.
bool keep_menu_item(MenuItem item, bool developer_tools);

}  // namespace core
