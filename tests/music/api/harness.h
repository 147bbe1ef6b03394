/* A small harness for the library's tests in plain C: checks count as passed or failed, a failed
 * one prints where and what, and the run ends with "N passed, N failed" and a non-zero exit
 * status when any failed. Also the waiting that playback tests need. */
#ifndef VELQUOR_TESTS_MUSIC_API_HARNESS_H
#define VELQUOR_TESTS_MUSIC_API_HARNESS_H

#include <stdint.h>

void harness_check(int passed, const char* text, const char* file, int line);
void harness_check_equal(int64_t actual, int64_t expected, const char* text, const char* file,
                         int line);

#define CHECK(condition) harness_check((condition) != 0, #condition, __FILE__, __LINE__)
#define CHECK_EQUAL(actual, expected) \
  harness_check_equal((int64_t)(actual), (int64_t)(expected), #actual, __FILE__, __LINE__)
/* The last call's error code. */
#define CHECK_ERROR(expected) CHECK_EQUAL(BASSMOD_ErrorGetCode(), expected)

/* Prints the totals; the process's exit status. */
int harness_finish(void);

void sleep_milliseconds(unsigned milliseconds);

/* Polls condition(argument) every millisecond until it holds (1) or timeout passes (0). */
int wait_until(int (*condition)(void* argument), void* argument, unsigned timeout_milliseconds);

/* A named pipe that nothing ever writes to, for loads that must refuse it rather than wait for
 * a writer: its path, or NULL when it cannot be made. close_idle_pipe removes it again. */
const char* open_idle_pipe(void);
void close_idle_pipe(void);
/* A device, which reads as empty and never ends: "NUL" on Windows, "/dev/null" elsewhere. */
extern const char* const harness_null_device;

#endif
