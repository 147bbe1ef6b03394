// The Windows headers as this backend includes them, all of them here and nowhere else: lean,
// without the min and max macros, and without the CreateWindow macro, which would otherwise
// rename platform::Host::CreateWindow in this backend's files, depending on which header a file
// happened to include first.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need and do not include themselves.
#include <ddraw.h>
#include <mmsystem.h>
#undef CreateWindow
