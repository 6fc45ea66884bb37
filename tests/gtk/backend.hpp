#pragma once
// A real application and real windows of the GTK backend, in the test's own process: pages are
// loaded as data: documents, script runs in their view, and the main loop turns until what the
// test waits for holds. The hooks record what reaches them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/gtk/internal.hpp"

namespace backend_test {

// The application of the whole test binary (a GtkApplication lives once per process).
platform::App& application();

// Turns the main loop until `done()` holds; false when `within` passed first. The deadline is
// generous: a busy machine only makes the wait longer, never the test wrong.
bool wait_until(const std::function<bool()>& done, std::chrono::seconds within = std::chrono::seconds(30));
// Turns the main loop for what is pending now, and for what that brings, for about `time`.
void settle(std::chrono::milliseconds time);

// The address of a data: document holding `html`.
std::string page(const std::string& html);

struct BackendTest : ::testing::Test {
  std::optional<platform::Window> window;
  WebKitWebView* view = nullptr;
  GtkWindow* toplevel = nullptr;

  // Builds a window (a label and title of the test's own) and waits until `html` has loaded.
  void open(platform::WindowOptions options, const std::string& html);
  void TearDown() override;

  // Runs `script` in the page's world and waits for its result, as JSON ("undefined" for none).
  std::string run(const std::string& script);
  // Waits until `script` gives true in the page.
  bool page_holds(const std::string& script, std::chrono::seconds within = std::chrono::seconds(30));
  // A click of the primary button at the centre of the page's element `selector`, from the
  // windowing system's pointer (XTEST), as a user's click arrives.
  void click(const std::string& selector);
  // The same in two steps, for a page that cannot answer while the click is made (its dialog is
  // up): the element's centre in the view, and a click there.
  std::pair<int, int> point_of(const std::string& selector);
  void click_at(std::pair<int, int> point);
};

}  // namespace backend_test
