// The entry point on Linux: serves the program through the X11 backend, or the
// saver through the Wayland one, and reports a failure on the standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/linux_backend.h"
#include "app/serve_program.h"

int main(int argc, char** argv) {
  return ServeProgram(
      [&] {
        return OpenLinuxBackend(
            platform::x11::ReadInvocation(argc, argv, std::getenv("XSCREENSAVER_WINDOW")));
      },
      [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
}
