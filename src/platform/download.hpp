#pragma once
// The download hook of a window: where each file goes, and what became of it. Each event hands
// the hook one plain record.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.hpp"

namespace platform {

class App;

// A download is about to be written.
struct DownloadRequest {
  // The engine's suggested file name in the downloads folder.
  std::string proposed_path;
  // The downloads folder (read once per run): the desktop's, else ~/Downloads; it exists.
  std::optional<std::string> downloads_dir;
  // While it runs, a download bound for D is written to files of these paths, which do not look
  // like the file to the user; D appears only when the whole file is there.
  std::function<std::vector<std::string>(const std::string& destination)> temp_paths;
  // Something is at the path: a file, a folder, or a symbolic link, dangling or not.
  std::function<bool(const std::string& path)> exists;
  // Set when the download is the save button of the engine's document viewer (PDF) in the window:
  // the engine then suggests one fixed name ("document.pdf") for every document. What the window
  // shows: its address and the file name its server suggested (Content-Disposition; may be empty).
  struct ShownDocument {
    std::string address;
    std::string suggested_name;
  };
  std::optional<ShownDocument> shown_document;
};

// A download has ended.
struct DownloadResult {
  // The path the download was bound for, when it got that far: with `success`, where the file
  // now is.
  std::optional<std::string> path;
  bool success = false;
  // Of the saved file, after a success; otherwise empty and 0. The system's content type (by the
  // file's name and first bytes, as the opener sees it; empty when it cannot tell) and the
  // file's permission bits.
  std::string content_type;
  unsigned mode = 0;
  // True when the content type is `kind` or a subtype of it in the system's type hierarchy.
  std::function<bool(std::string_view type, std::string_view kind)> is_a;
  // The page that started the download: the number of the document the window's top frame
  // showed then (it changes with every document).
  std::uint64_t document = 0;
};

struct DownloadHook {
  // The answer is the path to save to, or nothing to cancel the download (it then finishes
  // unsuccessfully). The platform never lets a download replace a file that is already at the
  // answered path.
  std::function<std::optional<std::string>(App&, const DownloadRequest&)> requested;
  // Called once for every download that reached the hook, unless the user closed its window or
  // quit while it ran.
  std::function<void(App&, const DownloadResult&)> finished;
  // When the user closes the window or quits while `running` of its downloads have not
  // finished, the question put in the window before its page is asked: confirmed, the window
  // closes (or the program quits) and those downloads are cancelled, leaving no file behind;
  // refused or closed, everything goes on. None: they are cancelled unasked. The session's
  // signals end the program without it.
  std::function<Question(int running)> before_closing;
};

}  // namespace platform
