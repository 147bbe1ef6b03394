// System services for the library inside a web page. A page runs the library on its one thread:
// the audio callback and the intro's calls take turns on the browser's event loop, so the lock
// has nothing to exclude, and there is no thread to start, which leaves only the system's
// devices (Web Audio) and no "no sound" device.
#include <emscripten/emscripten.h>

// A page's lock and thread hold no system object, so their handles stay unused.
#pragma clang diagnostic ignored "-Wunused-private-field"
#include "threads.h"

namespace velquor::music {

Mutex::Mutex() : native_(nullptr) {}
Mutex::~Mutex() = default;
void Mutex::Lock() {}
void Mutex::Unlock() {}

bool Thread::Start(ThreadBody body, void* argument) {
  body_ = body;
  argument_ = argument;
  return false;
}

void Thread::Join() {}

namespace {

int32_t thread_number = 0;

}  // namespace

void SetThreadNumber(int32_t value) {
  thread_number = value;
}

int32_t ThreadNumber() {
  return thread_number;
}

void SleepMilliseconds(uint32_t) {}

uint64_t ClockMicroseconds() {
  return static_cast<uint64_t>(emscripten_get_now() * 1000.0);
}

}  // namespace velquor::music
