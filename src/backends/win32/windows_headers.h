// The Windows headers as this backend includes them: lean, without the min and max macros, and
// without the CreateWindow macro, which would otherwise rename platform::Host::CreateWindow in
// this backend's files and nowhere else.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CreateWindow
