// The entry point: builds the real backend, hands it to Main and serves events
// while a form of the program is loaded.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/linux_window_system.h"
#include "app/serve_program.h"
#include "platform/failure.h"
#include "platform/media/media_backend.h"
#include "platform/text/numbers.h"
#include "platform/x11/x11_backend.h"

namespace {

int Run(int argc, char** argv) {
  const platform::x11::Invocation invocation =
      platform::x11::ReadInvocation(argc, argv, std::getenv("XSCREENSAVER_WINDOW"));
  std::unique_ptr<platform::OsServices> os = platform::x11::MakeOsServices(invocation);
  LinuxWindowSystem windows = OpenWindowSystem(invocation);
  std::unique_ptr<platform::Multimedia> media = platform::media::MakeMultimedia();
  return ServeProgram(*windows.ui, *os, *media, *windows.dialogs);
}

}  // namespace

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
