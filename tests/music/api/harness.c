/*
 * Tallies check results in two counters shared by the whole process, which harness_finish turns
 * into totals and an exit status. The counters have no lock, so checks belong on one thread.
 * Sleeping and the idle pipe have a Windows and a POSIX form, while wait_until builds on the sleep
 * alone.
 */
#include "harness.h"

#include <stdio.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

static int passed_count;
static int failed_count;

void harness_check(int passed, const char* text, const char* file, int line) {
  if (passed) {
    ++passed_count;
    return;
  }
  ++failed_count;
  fprintf(stderr, "%s:%d: failed: %s\n", file, line, text);
}

void harness_check_equal(int64_t actual, int64_t expected, const char* text, const char* file,
                         int line) {
  harness_check(actual == expected, text, file, line);
  if (actual != expected) {
    fprintf(stderr, "  is %lld (0x%llx), expected %lld (0x%llx)\n", (long long)actual,
            (unsigned long long)actual, (long long)expected, (unsigned long long)expected);
  }
}

int harness_finish(void) {
  printf("%d passed, %d failed\n", passed_count, failed_count);
  /* A run that made no checks also exits with 1. */
  return failed_count == 0 && passed_count > 0 ? 0 : 1;
}

void sleep_milliseconds(unsigned milliseconds) {
#ifdef _WIN32
  Sleep(milliseconds);
#else
  /* tv_nsec must stay below one billion: 1500 ms becomes 1 s and 500000000 ns. */
  struct timespec delay = {milliseconds / 1000, (long)(milliseconds % 1000) * 1000000L};
  nanosleep(&delay, NULL);
#endif
}

int wait_until(int (*condition)(void* argument), void* argument, unsigned timeout_milliseconds) {
  for (unsigned waited = 0; waited < timeout_milliseconds; ++waited) {
    if (condition(argument)) return 1;
    sleep_milliseconds(1);
  }
  /* One last look after the final sleep; with a timeout of 0, the only one. */
  return condition(argument);
}

#ifdef _WIN32
const char* const harness_null_device = "NUL";
static const char idle_pipe_path[] = "\\\\.\\pipe\\velquor_idle_pipe";
static HANDLE idle_pipe = INVALID_HANDLE_VALUE;

const char* open_idle_pipe(void) {
  /* The pipe lasts only while its handle is open, so close_idle_pipe needs it kept. */
  idle_pipe = CreateNamedPipeA(idle_pipe_path, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                               0, NULL);
  return idle_pipe == INVALID_HANDLE_VALUE ? NULL : idle_pipe_path;
}

void close_idle_pipe(void) {
  if (idle_pipe != INVALID_HANDLE_VALUE) CloseHandle(idle_pipe);
  idle_pipe = INVALID_HANDLE_VALUE;
}
#else
const char* const harness_null_device = "/dev/null";
static const char idle_pipe_path[] = "harness_idle_pipe";

const char* open_idle_pipe(void) {
  /* A FIFO left by an interrupted run would make mkfifo fail. */
  unlink(idle_pipe_path);
  return mkfifo(idle_pipe_path, 0600) == 0 ? idle_pipe_path : NULL;
}

void close_idle_pipe(void) {
  unlink(idle_pipe_path);
}
#endif
