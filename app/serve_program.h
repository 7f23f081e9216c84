#pragma once
// What both entry points do once their backend is built: hand it to Main and
// serve events while a form of the program is loaded.
#include "platform/dialog_toolkit.h"
#include "platform/multimedia.h"
#include "platform/os_services.h"
#include "platform/windowing.h"

int ServeProgram(platform::Windowing& ui, platform::OsServices& os, platform::Multimedia& media,
                 platform::DialogToolkit& dialogs);
