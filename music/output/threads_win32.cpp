// System services on Windows: a critical section (which its owner may enter again), a Win32
// thread and the performance counter. No C runtime threads: the DLL stays small and imports
// only kernel32 for these.
#include <windows.h>

#include <cstdlib>

#include "threads.h"

namespace velquor::music {

Mutex::Mutex() {
  auto* section = static_cast<CRITICAL_SECTION*>(std::malloc(sizeof(CRITICAL_SECTION)));
  // Without its lock the library cannot run at all; a failed allocation of a few bytes while
  // the DLL loads leaves no way to report anything.
  if (section == nullptr) std::abort();
  InitializeCriticalSection(section);
  native_ = section;
}

Mutex::~Mutex() {
  auto* section = static_cast<CRITICAL_SECTION*>(native_);
  DeleteCriticalSection(section);
  std::free(section);
}

void Mutex::Lock() {
  EnterCriticalSection(static_cast<CRITICAL_SECTION*>(native_));
}
void Mutex::Unlock() {
  LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(native_));
}

namespace {

DWORD WINAPI RunThread(void* thread) {
  Thread::RunBody(thread);
  return 0;
}

}  // namespace

bool Thread::Start(ThreadBody body, void* argument) {
  body_ = body;
  argument_ = argument;
  HANDLE handle = CreateThread(nullptr, 0, RunThread, this, 0, nullptr);
  if (handle == nullptr) return false;
  native_ = handle;
  return true;
}

void Thread::Join() {
  if (native_ == nullptr) return;
  WaitForSingleObject(static_cast<HANDLE>(native_), INFINITE);
  CloseHandle(static_cast<HANDLE>(native_));
  native_ = nullptr;
}

namespace {

// A slot of the system's thread storage, taken while the DLL loads and kept for the process's
// life; the number is stored in the slot itself, so no thread leaves anything behind. As with
// the lock, a library that cannot have one cannot keep its promises, and there is no caller yet.
DWORD TakeNumberSlot() {
  const DWORD slot = TlsAlloc();
  if (slot == TLS_OUT_OF_INDEXES) std::abort();
  return slot;
}

const DWORD number_slot = TakeNumberSlot();

}  // namespace

void SetThreadNumber(int32_t value) {
  TlsSetValue(number_slot, reinterpret_cast<void*>(static_cast<intptr_t>(value)));
}

int32_t ThreadNumber() {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(TlsGetValue(number_slot)));
}

void SleepMilliseconds(uint32_t milliseconds) {
  Sleep(milliseconds);
}

uint64_t ClockMicroseconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  const uint64_t ticks = static_cast<uint64_t>(counter.QuadPart);
  const uint64_t per_second = static_cast<uint64_t>(frequency.QuadPart);
  return ticks / per_second * 1000000 + ticks % per_second * 1000000 / per_second;
}

}  // namespace velquor::music
