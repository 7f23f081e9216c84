// The entry point: builds the real backend, hands it to Main and serves events
// while a form of the program is loaded.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/failure.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/media/media_backend.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "platform/system.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_dialog_toolkit.h"
#include "startup/main.h"

namespace {

// The wait handed to WaitEvents between two checks of the loaded forms.
constexpr int kEventWaitMs = 1000;

int Run(int argc, char** argv) {
  const platform::x11::Invocation invocation =
      platform::x11::ReadInvocation(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
  // The order of these locals matters: sys refers to the objects above it without owning them, and
  // locals are destroyed in reverse, so each outlives sys.
  std::unique_ptr<platform::OsServices> os = platform::x11::MakeOsServices(invocation);
  std::unique_ptr<platform::Windowing> ui = platform::x11::OpenWindowing(invocation);
  std::unique_ptr<platform::Multimedia> media = platform::media::MakeMultimedia();
  std::unique_ptr<platform::DialogToolkit> dialogs = platform::x11::MakeDialogToolkit(*ui);
  platform::Gdi gdi;
  // The lambda keeps a reference to os, which therefore has to be declared before random.
  platform::Random random([&os] { return os->SecondsSinceMidnight(); });
  platform::System sys{*ui, *os, *media, gdi, random, *dialogs};

  // Declared last, so the forms are destroyed while the windowing and the services still exist.
  platform::Forms forms;
  Zolen_B::Main(sys, forms);
  while (!forms.DropUnloaded()) ui->WaitEvents(kEventWaitMs);
  return 0;
}

}  // namespace

// The handler for std::exception stands last so that it takes only what the others leave. A caught
// failure ends with exit code 1.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const platform::ConversionError& e) {
    std::fprintf(stderr, "Zolen: conversion error: %s.\n", e.what());
  } catch (const platform::Failure& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (const platform::FatalFailure& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Zolen: unexpected error: %s\n", e.what());
  }
  return 1;
}
