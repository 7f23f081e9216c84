/*
 * Opens the backend inside the try block, so that a failure to open it is reported like one from
 * Main, then serves events until the forms are unloaded. That end gives 0, a reported exception 1.
 */
#include "app/serve_program.h"

#include <exception>

#include "platform/failure.h"
#include "platform/forms.h"
#include "platform/graphics/gdi.h"
#include "platform/runtime/random.h"
#include "platform/system.h"
#include "platform/text/numbers.h"
#include "app/start_program.h"

namespace {

constexpr int kEventWaitMs = 1000;

int Serve(platform::Backend backend) {
  platform::Gdi gdi;
  platform::OsServices& os = *backend.os;
  platform::Random random([&os] { return os.SecondsSinceMidnight(); });
  platform::System sys{*backend.ui, os, *backend.media, gdi, random, *backend.dialogs};

  // Declared last and so destroyed first: forms still held on an exception go before the sys they
  // were built with.
  platform::Forms forms;
  Zolen_B::Main(sys, forms);
  while (!forms.DropUnloaded()) backend.ui->WaitEvents(kEventWaitMs);
  return 0;
}

}  // namespace

int ServeProgram(const std::function<platform::Backend()>& openBackend,
                 const std::function<void(const std::string& message)>& report) {
  try {
    return Serve(openBackend());
  } catch (const platform::ConversionError& e) {
    report(std::string("Zolen: conversion error: ") + e.what() + ".");
  } catch (const platform::Failure& e) {
    report(e.what());
  } catch (const platform::FatalFailure& e) {
    report(e.what());
  } catch (const std::exception& e) {
    // Handlers are tried in order, so this general one stays last.
    report(std::string("Zolen: unexpected error: ") + e.what());
  }
  return 1;
}
