#pragma once
// The download hook of a window: where each file goes, and how each download ended.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class App;

struct DownloadHook {
  // The engine proposes `proposed_path` (its suggested file name in the user's downloads folder,
  // or in the home folder when the system names none); the answer is the path to save to, or
  // nothing to cancel the download (it then finishes unsuccessfully). The shell never lets a
  // download replace a file that is already at the answered path.
  std::function<std::optional<std::string>(App&, const std::string& proposed_path)> requested;
  // The download ended, once for every download that reached the hook. `saved_path` is the path
  // the download was bound for, when it got that far: with `success`, where the file now is.
  std::function<void(App&, const std::optional<std::string>& saved_path, bool success)> finished;
};

}  // namespace platform
