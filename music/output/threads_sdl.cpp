// System services through SDL2, which the shared object links for its audio anyway. SDL's
// mutexes may be taken again by their owner, and none of these calls needs SDL_Init.
#include <SDL.h>

#include "threads.h"

namespace velquor::music {

Mutex::Mutex() : native_(SDL_CreateMutex()) {
  // Without its lock the library cannot run at all, and the library is being loaded: there is
  // no caller yet to report to.
  if (native_ == nullptr) std::abort();
}

Mutex::~Mutex() {
  SDL_DestroyMutex(static_cast<SDL_mutex*>(native_));
}

void Mutex::Lock() {
  SDL_LockMutex(static_cast<SDL_mutex*>(native_));
}
void Mutex::Unlock() {
  SDL_UnlockMutex(static_cast<SDL_mutex*>(native_));
}

namespace {

int RunThread(void* thread) {
  Thread::RunBody(thread);
  return 0;
}

}  // namespace

bool Thread::Start(ThreadBody body, void* argument) {
  body_ = body;
  argument_ = argument;
  SDL_Thread* thread = SDL_CreateThread(RunThread, "bassmod playback", this);
  if (thread == nullptr) return false;
  native_ = thread;
  return true;
}

void Thread::Join() {
  if (native_ == nullptr) return;
  SDL_WaitThread(static_cast<SDL_Thread*>(native_), nullptr);
  native_ = nullptr;
}

namespace {

// The language's own thread storage rather than SDL's, which keeps a block per thread that only
// SDL's own threads give back. In the initial-exec model it is reached at a fixed offset from
// the thread pointer, without the dynamic loader's __tls_get_addr, so the shared object still
// needs nothing but libc, libm and SDL2; a few bytes fit the room the loader keeps for
// libraries opened later.
thread_local int32_t thread_number __attribute__((tls_model("initial-exec"))) = 0;

}  // namespace

void SetThreadNumber(int32_t value) {
  thread_number = value;
}

int32_t ThreadNumber() {
  return thread_number;
}

void SleepMilliseconds(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}

uint64_t ClockMicroseconds() {
  const uint64_t ticks = SDL_GetPerformanceCounter();
  const uint64_t per_second = SDL_GetPerformanceFrequency();
  return ticks / per_second * 1000000 + ticks % per_second * 1000000 / per_second;
}

}  // namespace velquor::music
