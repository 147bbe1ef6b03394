/*
 * Passes an error to the headless host first, then shows its message, without the caption, in the
 * browser's alert.
 */
#include "web_host.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, velquor_alert, (const char* message), {
  alert(UTF8ToString(message));
});
// clang-format on

namespace velquor::web {

void WebHost::ShowErrorBox(const std::string& caption, const std::string& message) {
  HeadlessHost::ShowErrorBox(caption, message);
  velquor_alert(message.c_str());
}

}  // namespace velquor::web
