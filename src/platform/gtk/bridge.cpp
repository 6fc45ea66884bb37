// Command bridge between pages and the program.
//
// The engine's script-message signal says nothing about which frame posted a message, so the
// bridge is reachable from the top-level document alone: its message handler lives in a script
// world of its own, which pages and frames cannot see (they find no `window.webkit`), and the only
// script of that world is injected into the top frame. That script listens for requests that the
// document posts to its own window (event.source === window: a frame's message to its parent is
// not one of them), forwards them and posts the answer back the same way. The page-side form is
// in the README ("Calling the program from a page").
//
// Every call is checked against the capability set before the command handler runs; the origin
// is the address of the document that the top frame shows when the message arrives.
#include <string_view>

#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform::gtk {
namespace {

constexpr const char* world_name = "bridge";
constexpr const char* handler_name = "invoke";

// What a call answers: a value or the text of a rejection.
CommandResult answer(WindowRecord& w, JSCValue* message) {
  auto app = w.app.lock();
  if (!app || !w.view) return std::unexpected(std::string("the window is gone"));
  // Read now, before anything else can run: the document that posted is the one shown.
  const std::string address = document_address(w);

  GCharPtr json(jsc_value_to_json(message, 0));
  nlohmann::json call = json ? nlohmann::json::parse(json.get(), nullptr, false) : nlohmann::json();
  if (call.is_discarded() || !call.is_object())
    return std::unexpected(std::string("invalid bridge call: the message cannot be read"));
  const auto cmd = call.find("cmd");
  if (cmd == call.end() || !cmd->is_string())
    return std::unexpected(std::string("invalid bridge call: no command name"));
  const std::string command = cmd->get<std::string>();

  const core::Chamada chamada{command, w.options.label, w.options.label, address};
  if (!app->config.capacidades.permite(chamada))
    return std::unexpected("command \"" + command + "\" is not allowed here");
  if (!app->options.command_handler) return std::unexpected("command \"" + command + "\" is not known");

  Invocation invocation;
  invocation.command = command;
  const auto args = call.find("args");
  invocation.args = args == call.end() ? nlohmann::json::object() : std::move(*args);
  invocation.window_label = w.options.label;
  invocation.webview_label = w.options.label;
  invocation.page_address = address;
  App handle(app);
  return app->options.command_handler(handle, invocation);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& w = **static_cast<std::shared_ptr<WindowRecord>*>(data);
  const CommandResult result = answer(w, message);
  if (!result) {
    webkit_script_message_reply_return_error_message(reply, result.error().c_str());
    return TRUE;
  }
  JSCContext* context = jsc_value_get_context(message);
  auto value = Ref<JSCValue>::adopt(result->is_null() ? jsc_value_new_null(context)
                                                      : jsc_value_new_from_json(context, result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
  return TRUE;
}

}  // namespace

void bridge_attach(WindowRecord& window, WebKitUserContentManager* ucm) {
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, handler_name, world_name);
  g_signal_connect_data(ucm, (std::string("script-message-with-reply-received::") + handler_name).c_str(),
                        G_CALLBACK(on_message), new std::shared_ptr<WindowRecord>(window.self.lock()),
                        [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<WindowRecord>*>(p); },
                        GConnectFlags(0));
  add_page_script(ucm, scripts::bridge, world_name, handler_name, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
}

void add_script(WebKitUserContentManager* ucm, const char* source, const char* world,
                WebKitUserContentInjectedFrames frames) {
  UserScriptPtr script(world ? webkit_user_script_new_for_world(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                                world, nullptr, nullptr)
                             : webkit_user_script_new(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                      nullptr, nullptr));
  webkit_user_content_manager_add_script(ucm, script.get());
}

void add_page_script(WebKitUserContentManager* ucm, std::string_view script, const char* world, const char* handler,
                     WebKitUserContentInjectedFrames frames, std::initializer_list<std::string_view> args) {
  std::string call = handler ? "handler" : "";
  for (std::string_view arg : args) call.append(call.empty() ? "" : ", ").append(nlohmann::json(std::string(arg)).dump());
  std::string source = "((run) => {\n";
  if (handler) {
    source.append("  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[")
        .append(nlohmann::json(handler).dump())
        .append("];\n  if (!handler) return;\n");
  }
  source.append("  run(").append(call).append(");\n})(\n").append(script).append("\n);");
  add_script(ucm, source.c_str(), world, frames);
}

}  // namespace platform::gtk
