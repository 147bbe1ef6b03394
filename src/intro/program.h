// The intro as every program builds it. StartIntro is the one way the intro is put together: the
// program, the capture command, the tests and the benchmarks all call it, so each of them runs
// the start-up that ships. RunIntro is the program entry on top of it.
#pragma once

#include <memory>

#include "forms/application.h"
#include "intro/main_unit.h"
#include "platform/platform.h"
#include "system/services.h"

namespace velquor {

// Titles the application, loads the main window with the carried music library, module and
// pictures, then creates and shows it on the application's host. A stored picture that does not
// read is shown in the default error box and the intro starts without it. Files go through
// `services`. The caller runs the loop and calls Destroy on the window before it goes.
std::unique_ptr<TfrmMain> StartIntro(forms::TApplication& application,
                                     system::Services& services = system::OperatingSystem());

// The program entry, the same on every platform: each backend's own main function makes its
// Host and hands it here. Returns the process exit status.
int RunIntro(platform::Host& host);

}  // namespace velquor
