#pragma once
// What both entry points do: build their backend, hand it to Main and serve
// events while a form of the program is loaded.
#include <functional>
#include <string>

#include "platform/backend.h"

// A failure that ends the program (no display, a conversion error, ...) goes
// to `report` as a message for a person; the result is the exit code.
int ServeProgram(const std::function<platform::Backend()>& openBackend,
                 const std::function<void(const std::string& message)>& report);
