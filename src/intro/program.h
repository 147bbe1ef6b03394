// The intro as every program builds it. StartIntro is the one way the intro is put together: the
// program, the capture command, the tests and the benchmarks all call it, so each of them runs
// the start-up that ships. RunIntro is the program entry on top of it.
#pragma once

#include <memory>

#include "forms/application.h"
#include "intro/main_unit.h"
#include "intro/payloads.h"
#include "platform/platform.h"
#include "system/services.h"

namespace velquor {

// Titles the application, unpacks the carried music library, module and pictures and loads the
// main window with them, then creates and shows it on the application's host. A payload that
// does not unpack, or a stored picture that does not read, is shown in the default error box
// (the first such error) and the intro starts without it. Files go through `services`. The
// caller runs the loop and calls Destroy on the window before it goes.
std::unique_ptr<TfrmMain> StartIntro(forms::TApplication& application,
                                     system::Services& services = system::OperatingSystem(),
                                     const CarriedPayloads& payloads = BuiltPayloads());

// The program entry, the same on every platform: each backend's own main function makes its
// Host and hands it here. Returns the process exit status.
int RunIntro(platform::Host& host);

}  // namespace velquor
