// The program entry, the same on every platform: each backend's own main function makes its
// Host and hands it here. Returns the process exit status.
#pragma once

#include "platform/platform.h"

namespace velquor {

int RunIntro(platform::Host& host);

}  // namespace velquor
