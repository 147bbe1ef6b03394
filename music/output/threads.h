// The few operating-system services the music library needs besides the audio device: a lock
// that the thread holding it may take again (sync callbacks call back into the library while
// the playback thread holds it), a thread to join, a number of each thread's own, a sleep and a
// fine clock. One file per system implements them: Win32 for the DLL, SDL2 for the shared
// object.
#pragma once

#include <cstdint>

namespace velquor::music {

class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  void Unlock();

 private:
  void* native_;
};

class ScopedLock {
 public:
  explicit ScopedLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~ScopedLock() { mutex_.Unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  Mutex& mutex_;
};

using ThreadBody = void (*)(void* argument);

class Thread {
 public:
  Thread() = default;
  ~Thread() { Join(); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Start(ThreadBody body, void* argument);
  // Waits for the body to return; nothing when the thread never started.
  void Join();

  // What the new thread runs, given the Thread: its body. The Thread outlives the thread, since
  // it joins it before it goes.
  static void RunBody(void* thread) {
    const Thread& self = *static_cast<const Thread*>(thread);
    self.body_(self.argument_);
  }

 private:
  void* native_ = nullptr;
  ThreadBody body_ = nullptr;
  void* argument_ = nullptr;
};

// One number of each thread's own, 0 until that thread sets it: the library keeps each caller's
// last error code there, so a thread reads the outcome of its own last call whatever other
// threads (the playback thread's sync callbacks among them) call meanwhile.
void SetThreadNumber(int32_t value);
int32_t ThreadNumber();

void SleepMilliseconds(uint32_t milliseconds);
// Microseconds since an arbitrary moment; never goes back.
uint64_t ClockMicroseconds();

}  // namespace velquor::music
