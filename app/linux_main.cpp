// The entry point on Linux: serves the program through the X11 backend and
// reports a failure on the standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/serve_program.h"
#include "platform/x11/x11_backend.h"

int main(int argc, char** argv) {
  return ServeProgram(
      [&] {
        return platform::x11::OpenBackend(
            platform::x11::ReadInvocation(argc, argv, std::getenv("XSCREENSAVER_WINDOW")));
      },
      [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
}
