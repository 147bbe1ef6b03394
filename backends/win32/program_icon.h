// The program's icon, which the build puts into its resources under the number 1 (see
// cmake/windows_resources.cmake). The windows' classes carry it, so that the taskbar button,
// the caption and the task switcher show it; a program built without it gets Windows' own.
#pragma once

#include "windows_headers.h"

namespace velquor::win32 {

inline HICON LoadProgramIcon(HINSTANCE instance) {
  return LoadIconA(instance, MAKEINTRESOURCEA(1));
}

}  // namespace velquor::win32
