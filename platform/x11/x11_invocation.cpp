/*
 * Decides from the arguments and the XSCREENSAVER_WINDOW value whether the saver runs inside
 * another window. The arguments are all scanned before anything is decided, so their order does
 * not matter, except that the last window id given wins. An explicit id goes before the variable,
 * and the variable before the plain root window.
 */
#include "platform/x11/x11_invocation.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace platform::x11 {

namespace {

// Decimal, or hexadecimal after 0x, as XScreenSaver and xwininfo write ids.
unsigned long WindowId(std::string_view what, const std::string& text) {
  // strtoul sets errno on overflow but never clears it, so an older error would reject a good id.
  errno = 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(text.c_str(), &end, 0);
  // strtoul accepts a minus sign and wraps the value round, so the sign is checked separately;
  // `*end` catches trailing text as in "12ab".
  if (text.empty() || text[0] == '-' || errno != 0 || *end != '\0' || id == 0)
    throw Failure("Zolen: " + std::string(what) + " \"" + text + "\" is no window id.");
  return id;
}

}  // namespace

Invocation ReadInvocation(int argc, char** argv, const char* xscreensaverWindow) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
  Invocation invocation;
  bool root = false;
  std::optional<std::string> windowId;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-root" || arg == "--root") {
      root = true;
    } else if ((arg == "-window-id" || arg == "--window-id") && i + 1 < args.size()) {
      windowId = args[++i];
    } else if (arg.starts_with("--window-id=")) {
      windowId = arg.substr(std::string_view("--window-id=").size());
    }
  }
  // The variable may merely be inherited: with other arguments and no root switch it is ignored
  // and the program starts normally.
  const bool fromVariable = xscreensaverWindow && *xscreensaverWindow && (root || args.empty());
  if (windowId) {
    invocation.hosted = true;
    invocation.hostWindow = WindowId("the window id", *windowId);
  } else if (fromVariable) {
    invocation.hosted = true;
    invocation.hostWindow = WindowId("XSCREENSAVER_WINDOW", xscreensaverWindow);
  } else if (root) {
    // `hostWindow` keeps its 0, which stands for the root window.
    invocation.hosted = true;
  }
  // XScreenSaver's switches are not the logic's: it runs the saver, which
  // input does not end, and leaves the cursor to the daemon.
  if (!invocation.hosted) {
    for (size_t i = 0; i < args.size(); ++i) invocation.command += (i ? " " : "") + args[i];
  }
  return invocation;
}

}  // namespace platform::x11
