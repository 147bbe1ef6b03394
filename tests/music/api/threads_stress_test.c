/* The library under several threads at once: workers call every entry point in random orders
 * (reproducible per thread from the seed) while the playback thread plays to the "no sound"
 * device or to SDL's dummy driver (a real-time device without sound), and sync callbacks call
 * back in. Every result and error code is held to the header, a sync's callback must never run
 * once its removal has returned, and the songs must reach their end. Built with
 * ThreadSanitizer in a lane of its own, which reports every data race; a watchdog ends the run
 * with every thread's stack when a call does not return within a few seconds.
 *   threads_stress_test [--seconds N] [--seed N] */
#include <pthread.h>
#include <spawn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "bassmod.h"
#include "harness.h"
#include "test_module.h"

enum {
  kWorkers = 4,
  kModules = 3,       /* of 1, 2 and 3 orders; the first one breaks to the next order at row 0 */
  kFilePadding = 100, /* bytes before the module in its file */
  kRecords = 1 << 16,
  kHangSeconds = 5,
  kReportedFailures = 20,
};

static const char* const kTitles[kModules] = {"stress one", "stress two", "stress three"};
static TestModule modules[kModules];
static char module_paths[kModules][32];

static _Atomic int failures;
static _Atomic int stopping;

static uint64_t now_microseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
}

/* Failures are counted from any thread; the first few are told. The harness's own counters
 * belong to the main thread, which checks the totals at the end. */
static void fail(int line, const char* what) {
  if (atomic_fetch_add(&failures, 1) < kReportedFailures) {
    fprintf(stderr, "threads_stress_test.c:%d: failed: %s (error code %d)\n", line, what,
            (int)BASSMOD_ErrorGetCode());
  }
}
#define EXPECT(condition) ((condition) ? (void)0 : fail(__LINE__, #condition))

/* A call's outcome as the header has it: success with BASSMOD_OK, or failure with one of the
 * codes listed after it, ended by -1. The code read is the calling thread's own. */
static int check_outcome(int line, const int32_t* outcome) {
  const int succeeded = outcome[0] != 0;
  const int32_t code = BASSMOD_ErrorGetCode();
  int fits = succeeded && code == BASSMOD_OK;
  for (const int32_t* allowed = outcome + 1; !succeeded && *allowed >= 0; ++allowed) {
    fits |= code == *allowed;
  }
  if (!fits) fail(line, succeeded ? "success leaves BASSMOD_OK" : "failure leaves a listed code");
  return succeeded;
}
/* OUTCOME(succeeded, allowed codes...): whether it succeeded. */
#define OUTCOME(...) check_outcome(__LINE__, (const int32_t[]){__VA_ARGS__, -1})

/* Each worker's random numbers: xorshift64*, seeded from the run's seed and the worker. */
typedef struct {
  uint64_t state;
} Random;

static uint32_t next_random(Random* random) {
  random->state ^= random->state >> 12;
  random->state ^= random->state << 25;
  random->state ^= random->state >> 27;
  return (uint32_t)((random->state * 0x2545F4914F6CDD1Dull) >> 32);
}
static uint32_t below(Random* random, uint32_t limit) {
  return next_random(random) % limit;
}

/* One record per sync ever set, never reused, so a record names one sync only. The callback
 * finds it through its user pointer; once the sync is known removed the record is retired, and
 * a callback on a retired record is a call after removal. `stamp` orders the sync's setting
 * against loads and frees, which remove every sync set before them. */
enum {
  kAskTitle,
  kAskPosition,
  kMoveToReachedRow,
  kStop,
  kRemoveItself,
  kFreeMusic,
  kReload,
  kSetAnother,
  kOpenOrClose,
  kActions
};

typedef struct {
  _Atomic uint64_t stamp; /* 0 until the setter knows the handle */
  _Atomic uint32_t handle;
  _Atomic int retired;
  /* Written before the sync is set, read by its callbacks: the library's lock orders them. */
  uint32_t type;
  int action;
} SyncRecord;

static SyncRecord* records;
static _Atomic uint32_t records_used;
static _Atomic uint64_t sequence;
static _Atomic uint64_t callbacks_made;
static _Atomic uint64_t end_callbacks;

/* A record for the next sync set: the one a refused setting left in *spare, or a new one. */
static SyncRecord* take_record(SyncRecord** spare) {
  if (*spare == NULL) {
    const uint32_t index = atomic_fetch_add(&records_used, 1);
    if (index >= kRecords) return NULL;
    *spare = &records[index];
  }
  return *spare;
}

/* After a load or free that succeeded, begun at `began`: every sync set before it is gone. */
static void retire_set_before(uint64_t began) {
  const uint32_t used = atomic_load(&records_used);
  for (uint32_t i = 0; i < used && i < kRecords; ++i) {
    const uint64_t stamp = atomic_load(&records[i].stamp);
    if (stamp != 0 && stamp < began) atomic_store(&records[i].retired, 1);
  }
}

static int load_music(Random* random) {
  const int which = (int)below(random, kModules);
  const uint32_t flags = below(random, 8) == 0 ? 0x2u : BASSMOD_MUSIC_FLAGS & next_random(random);
  const uint64_t began = atomic_fetch_add(&sequence, 1) + 1;
  int loaded;
  if (below(random, 2)) {
    loaded = BASSMOD_MusicLoad(1, modules[which].bytes, 0, (uint32_t)modules[which].size, flags);
  } else {
    loaded = BASSMOD_MusicLoad(0, module_paths[which], kFilePadding, 0, flags);
  }
  OUTCOME(loaded, BASSMOD_ERROR_PARAMETER);
  EXPECT(loaded == (flags != 0x2u));
  if (loaded) retire_set_before(began);
  return loaded;
}

static void free_music(void) {
  const uint64_t began = atomic_fetch_add(&sequence, 1) + 1;
  if (OUTCOME(BASSMOD_MusicFree(), BASSMOD_ERROR_HANDLE)) retire_set_before(began);
}

static void BASSMOD_CALL on_sync(uint32_t sync, uint32_t data, void* user);

static void set_sync(Random* random, SyncRecord** spare) {
  static const uint32_t kTypes[] = {BASSMOD_SYNC_POSITION, BASSMOD_SYNC_END,
                                    BASSMOD_SYNC_POSITION | BASSMOD_SYNC_ONETIME,
                                    BASSMOD_SYNC_END | BASSMOD_SYNC_ONETIME, 1};
  const uint32_t type = kTypes[below(random, 5)];
  SyncRecord* record = take_record(spare);
  if (record == NULL) return;
  record->type = type;
  record->action = (int)below(random, kActions);
  const uint32_t row = below(random, 3) == 0 ? BASSMOD_POSITION_ANY : below(random, 64);
  const uint32_t handle =
      BASSMOD_MusicSetSync(type, BASSMOD_POSITION(BASSMOD_POSITION_ANY, row), on_sync, record);
  OUTCOME(handle != 0, BASSMOD_ERROR_HANDLE, BASSMOD_ERROR_MEMORY, BASSMOD_ERROR_PARAMETER);
  EXPECT(handle == 0 || type != 1);
  if (handle == 0) return;
  *spare = NULL;
  atomic_store(&record->handle, handle);
  atomic_store(&record->stamp, atomic_fetch_add(&sequence, 1) + 1);
}

static void remove_sync(Random* random) {
  const uint32_t used = atomic_load(&records_used);
  if (used == 0) return;
  SyncRecord* record = &records[below(random, used < kRecords ? used : kRecords)];
  const uint32_t handle = atomic_load(&record->handle);
  const BASSMOD_BOOL removed = BASSMOD_MusicRemoveSync(handle);
  OUTCOME(removed, BASSMOD_ERROR_HANDLE);
  /* Refused or removed, the handle names no sync now, and handles are not used again. */
  if (handle != 0) atomic_store(&record->retired, 1);
}

/* Callbacks run one at a time, under the library's lock: they share one spare record. */
static SyncRecord* callback_spare;

/* What a callback does once called: each asks what the header allows, and what must follow. */
static void BASSMOD_CALL on_sync(uint32_t sync, uint32_t data, void* user) {
  SyncRecord* record = user;
  atomic_fetch_add(&callbacks_made, 1);
  EXPECT(!atomic_load(&record->retired));
  const int onetime = (record->type & BASSMOD_SYNC_ONETIME) != 0;
  if (onetime) atomic_store(&record->retired, 1);
  const uint32_t handle = atomic_load(&record->handle);
  EXPECT(handle == 0 || handle == sync);
  if ((record->type & ~BASSMOD_SYNC_ONETIME) == BASSMOD_SYNC_END) {
    atomic_fetch_add(&end_callbacks, 1);
  }
  Random random = {sync * 0x9E3779B97F4A7C15ull + data + 1};
  switch (record->action) {
    case kAskTitle: {
      /* No other thread loads or frees while a callback runs: the title holds still. */
      const char* title = BASSMOD_MusicGetName();
      int known = 0;
      for (int i = 0; OUTCOME(title != NULL) && i < kModules; ++i) {
        known |= strcmp(title, kTitles[i]) == 0;
      }
      EXPECT(known);
      break;
    }
    case kAskPosition: {
      const uint32_t position = BASSMOD_MusicGetPosition();
      if (OUTCOME(position != 0xFFFFFFFFu)) EXPECT(BASSMOD_POSITION_ORDER(position) < kModules);
      break;
    }
    case kMoveToReachedRow:
      OUTCOME(BASSMOD_MusicSetPosition(data));
      break;
    case kStop:
      OUTCOME(BASSMOD_MusicStop());
      break;
    case kRemoveItself: {
      const BASSMOD_BOOL removed = BASSMOD_MusicRemoveSync(sync);
      OUTCOME(removed, BASSMOD_ERROR_HANDLE);
      EXPECT(removed == !onetime);
      atomic_store(&record->retired, 1);
      break;
    }
    case kFreeMusic:
      free_music();
      break;
    case kReload:
      load_music(&random);
      break;
    case kSetAnother:
      set_sync(&random, &callback_spare);
      break;
    default:
      EXPECT(!BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
      OUTCOME(0, BASSMOD_ERROR_NOTAVAIL);
      EXPECT(!BASSMOD_Free());
      OUTCOME(0, BASSMOD_ERROR_NOTAVAIL);
      EXPECT(BASSMOD_GetDeviceDescription(BASSMOD_DEVICE_NO_SOUND) == NULL);
      OUTCOME(0, BASSMOD_ERROR_NOTAVAIL);
      break;
  }
}

/* A position in one of the songs, mostly near the end of a song, so that ends come often
 * despite the jumps; now and then one past every song. */
static uint32_t some_position(Random* random) {
  const uint32_t order = below(random, kModules + 1);
  const uint32_t row = below(random, 2) ? 60 + below(random, 4) : below(random, 64);
  return BASSMOD_POSITION(order, row);
}

/* Guards reading the device name that BASSMOD_GetDeviceDescription returns, as the header asks
 * of a threaded program. */
static pthread_mutex_t description_lock = PTHREAD_MUTEX_INITIALIZER;

static void ask_device_name(Random* random) {
  const int32_t device = (int32_t)below(random, 4) - 1;
  pthread_mutex_lock(&description_lock);
  const char* name = BASSMOD_GetDeviceDescription(device);
  OUTCOME(name != NULL, BASSMOD_ERROR_DEVICE, BASSMOD_ERROR_DRIVER);
  /* SDL's dummy driver has one device, the system's default. */
  EXPECT((name != NULL) == (device == 0 || device == 1));
  if (name != NULL) EXPECT(device != 0 || strcmp(name, "No sound") == 0);
  if (name != NULL) EXPECT(name[0] != '\0');
  pthread_mutex_unlock(&description_lock);
}

static void operate(Random* random, SyncRecord** spare, int operation) {
  switch (operation) {
    case 0:
      load_music(random);
      break;
    case 1:
      free_music();
      break;
    case 2: {
      const int32_t device = below(random, 2) ? BASSMOD_DEVICE_DEFAULT : BASSMOD_DEVICE_NO_SOUND;
      const uint32_t frequency = below(random, 8) == 0 ? 22050 : 44100;
      const BASSMOD_BOOL opened = BASSMOD_Init(device, frequency, 0);
      OUTCOME(opened, BASSMOD_ERROR_ALREADY, BASSMOD_ERROR_PARAMETER);
      EXPECT(!opened || frequency == 44100);
      break;
    }
    case 3:
      OUTCOME(BASSMOD_Free(), BASSMOD_ERROR_INIT);
      break;
    case 4:
      ask_device_name(random);
      break;
    case 5:
      OUTCOME(BASSMOD_MusicPlay(), BASSMOD_ERROR_INIT, BASSMOD_ERROR_HANDLE);
      break;
    case 6: {
      const uint32_t position = below(random, 4) == 0 ? 0xFFFFFFFFu : some_position(random);
      const int32_t flags = below(random, 2) ? -1 : (int32_t)(next_random(random) & 0x10F);
      const BASSMOD_BOOL played =
          BASSMOD_MusicPlayEx(position, flags, (BASSMOD_BOOL)below(random, 2));
      OUTCOME(played, BASSMOD_ERROR_INIT, BASSMOD_ERROR_HANDLE, BASSMOD_ERROR_POSITION,
              BASSMOD_ERROR_PARAMETER);
      EXPECT(!played || flags == -1 || (flags & ~BASSMOD_MUSIC_FLAGS) == 0);
      break;
    }
    case 7:
      OUTCOME(BASSMOD_MusicPause(), BASSMOD_ERROR_HANDLE, BASSMOD_ERROR_NOPLAY);
      break;
    case 8:
      OUTCOME(BASSMOD_MusicStop(), BASSMOD_ERROR_HANDLE);
      break;
    case 9: {
      const uint32_t position = some_position(random);
      const BASSMOD_BOOL moved = BASSMOD_MusicSetPosition(position);
      OUTCOME(moved, BASSMOD_ERROR_HANDLE, BASSMOD_ERROR_POSITION);
      EXPECT(!moved || BASSMOD_POSITION_ORDER(position) < kModules);
      break;
    }
    case 10: {
      const uint32_t position = BASSMOD_MusicGetPosition();
      if (OUTCOME(position != 0xFFFFFFFFu, BASSMOD_ERROR_HANDLE)) {
        EXPECT(BASSMOD_POSITION_ORDER(position) < kModules);
        EXPECT(BASSMOD_POSITION_ROW(position) < 64 * 1024);
      }
      break;
    }
    case 11: {
      const BASSMOD_BOOL in_bytes = (BASSMOD_BOOL)below(random, 2);
      const uint32_t length = BASSMOD_MusicGetLength(in_bytes);
      if (OUTCOME(length != 0xFFFFFFFFu, BASSMOD_ERROR_HANDLE)) {
        const uint32_t row_bytes = TEST_MODULE_FRAMES_PER_ROW * 4;
        EXPECT(in_bytes ? length == row_bytes || length == 2 * TEST_MODULE_ROWS * row_bytes ||
                              length == 3 * TEST_MODULE_ROWS * row_bytes
                        : length >= 1 && length <= kModules);
      }
      break;
    }
    case 12:
      /* Only whether there is a title: its text may change under another thread's load. */
      OUTCOME(BASSMOD_MusicGetName() != NULL, BASSMOD_ERROR_HANDLE);
      break;
    case 13: {
      const uint32_t active = BASSMOD_MusicIsActive();
      OUTCOME(BASSMOD_ErrorGetCode() == BASSMOD_OK, BASSMOD_ERROR_HANDLE);
      EXPECT(active == BASSMOD_ACTIVE_STOPPED || active == BASSMOD_ACTIVE_PLAYING ||
             active == BASSMOD_ACTIVE_PAUSED);
      break;
    }
    case 14: {
      const uint32_t scale = below(random, 1100);
      const BASSMOD_BOOL set = BASSMOD_MusicSetPositionScaler(scale);
      OUTCOME(set, BASSMOD_ERROR_HANDLE, BASSMOD_ERROR_PARAMETER);
      EXPECT(set || BASSMOD_ErrorGetCode() != BASSMOD_ERROR_PARAMETER || scale < 1 || scale > 1024);
      break;
    }
    case 15:
    case 16: {
      const uint32_t amount = below(random, 110);
      const BASSMOD_BOOL set =
          operation == 15 ? BASSMOD_MusicSetAmplify(amount) : BASSMOD_MusicSetPanSep(amount);
      OUTCOME(set, BASSMOD_ERROR_HANDLE, BASSMOD_ERROR_PARAMETER);
      EXPECT(set || BASSMOD_ErrorGetCode() != BASSMOD_ERROR_PARAMETER || amount > 100);
      break;
    }
    case 17: {
      const uint32_t volume = below(random, 110);
      const BASSMOD_BOOL set = BASSMOD_SetVolume(volume);
      OUTCOME(set, BASSMOD_ERROR_INIT, BASSMOD_ERROR_PARAMETER);
      EXPECT(set || BASSMOD_ErrorGetCode() != BASSMOD_ERROR_PARAMETER || volume > 100);
      const int32_t now = BASSMOD_GetVolume();
      if (OUTCOME(now != -1, BASSMOD_ERROR_INIT)) EXPECT(now >= 0 && now <= 100);
      break;
    }
    case 18:
      EXPECT(BASSMOD_GetCPU() >= 0.0f);
      OUTCOME(1);
      EXPECT(BASSMOD_GetVersion() == BASSMOD_VERSION);
      OUTCOME(1);
      break;
    case 19:
      set_sync(random, spare);
      break;
    default:
      remove_sync(random);
      break;
  }
}
/* How often each operation comes, in the order of `operate`: opening and closing the output
 * and asking the audio system wait for SDL and for the output's thread, and loads and frees
 * stop the music, so they come seldom enough for the music to play on between them. */
static const int kWeights[] = {4,   1,   8,   1,   2,   24,  8,   1,   1,   12, 256,
                               128, 128, 128, 128, 128, 128, 128, 128, 192, 128};
/* The operations up to here change what plays (loads, frees, the output, the transport): a
 * worker rests a few milliseconds after each, as a program would, so the music plays between
 * them. The rest run as fast as they come. */
enum { kLastChange = 9, kLongestRestMilliseconds = 50 };
enum { kOperations = sizeof kWeights / sizeof kWeights[0] };

static int pick_operation(Random* random) {
  int total = 0;
  for (int i = 0; i < kOperations; ++i) total += kWeights[i];
  int left = (int)below(random, (uint32_t)total);
  int operation = 0;
  while (left >= kWeights[operation]) left -= kWeights[operation++];
  return operation;
}

/* What each worker is in, for the watchdog: the operation and when it began (0: between). */
typedef struct {
  pthread_t thread;
  int index;
  uint64_t seed;
  _Atomic uint64_t call_began;
  _Atomic int operation;
  uint64_t operations_made;
} Worker;

/* The workers, and last the main thread's final calls. */
static Worker workers[kWorkers + 1];
static _Atomic int finished;

static void* run_worker(void* argument) {
  Worker* worker = argument;
  Random random = {worker->seed * 0x9E3779B97F4A7C15ull + (uint64_t)worker->index + 1};
  SyncRecord* spare = NULL;
  while (!atomic_load(&stopping)) {
    const int operation = pick_operation(&random);
    atomic_store(&worker->operation, operation);
    atomic_store(&worker->call_began, now_microseconds());
    operate(&random, &spare, operation);
    atomic_store(&worker->call_began, 0);
    ++worker->operations_made;
    if (operation <= kLastChange) sleep_milliseconds(below(&random, kLongestRestMilliseconds + 1));
  }
  return NULL;
}

/* Prints every thread's stack through gdb, when there is one. */
static void print_stacks(void) {
  char pid[16];
  snprintf(pid, sizeof pid, "%d", (int)getpid());
  char* const arguments[] = {"gdb", "-p", pid, "-batch", "-nx", "-ex", "thread apply all bt", NULL};
  pid_t debugger;
  extern char** environ;
  if (posix_spawnp(&debugger, "gdb", NULL, NULL, arguments, environ) != 0) {
    fprintf(stderr, "no gdb to print the threads' stacks with\n");
    return;
  }
  int status;
  waitpid(debugger, &status, 0);
}

/* Ends the run when a call has not returned within kHangSeconds: a deadlock or a hang. */
static void* watch(void* unused) {
  (void)unused;
  while (!atomic_load(&finished)) {
    for (int i = 0; i <= kWorkers; ++i) {
      /* The clock is read after the call's start, which may be later than any reading before. */
      const uint64_t began = atomic_load(&workers[i].call_began);
      if (began == 0 || now_microseconds() - began < kHangSeconds * 1000000ull) continue;
      fprintf(stderr, "thread %d: operation %d has not returned for %d s; the threads:\n", i,
              atomic_load(&workers[i].operation), kHangSeconds);
      print_stacks();
      _exit(1);
    }
    struct timespec pause = {0, 100 * 1000000L};
    nanosleep(&pause, NULL);
  }
  return NULL;
}

int main(int argc, char** argv) {
  unsigned seconds = 20;
  uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--seconds") == 0) seconds = (unsigned)strtoul(argv[i + 1], NULL, 10);
    if (strcmp(argv[i], "--seed") == 0) seed = strtoull(argv[i + 1], NULL, 10);
  }
  /* The system's default device is SDL's dummy driver: it plays in real time, without sound. */
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  records = calloc(kRecords, sizeof *records);
  for (int i = 0; i < kModules; ++i) {
    modules[i] = make_test_module(kTitles[i], i + 1);
    if (i == 0 && modules[i].bytes != NULL) {
      /* Row 0, channel 1: D00, a break to the next order. The song is one row long, so it
       * reaches its end every 20 ms that it plays. */
      modules[i].bytes[1084 + 4 + 2] = 0x0D;
    }
    snprintf(module_paths[i], sizeof module_paths[i], "stress_%d.mod", i + 1);
    CHECK(write_test_module(&modules[i], module_paths[i], kFilePadding));
  }
  CHECK(records != NULL);
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  CHECK(BASSMOD_MusicLoad(1, modules[0].bytes, 0, (uint32_t)modules[0].size, 0));
  CHECK(BASSMOD_MusicPlay());

  pthread_t watchdog;
  pthread_create(&watchdog, NULL, watch, NULL);
  const uint64_t started = now_microseconds();
  for (int i = 0; i < kWorkers; ++i) {
    workers[i].index = i;
    workers[i].seed = seed;
    pthread_create(&workers[i].thread, NULL, run_worker, &workers[i]);
  }
  /* Meanwhile the main thread looks how much of the time the music plays. */
  int looks = 0, playing = 0;
  while (now_microseconds() - started < seconds * 1000000ull) {
    playing += BASSMOD_MusicIsActive() == BASSMOD_ACTIVE_PLAYING;
    ++looks;
    sleep_milliseconds(10);
  }
  atomic_store(&stopping, 1);
  uint64_t operations = 0;
  for (int i = 0; i < kWorkers; ++i) {
    pthread_join(workers[i].thread, NULL);
    operations += workers[i].operations_made;
  }
  const double elapsed = (double)(now_microseconds() - started) / 1e6;

  /* Once the music is freed and the output closed, no callback may come. */
  Worker* final_calls = &workers[kWorkers];
  atomic_store(&final_calls->call_began, now_microseconds());
  BASSMOD_MusicFree();
  BASSMOD_Free();
  atomic_store(&final_calls->call_began, 0);
  atomic_store(&finished, 1);
  pthread_join(watchdog, NULL);
  const uint64_t callbacks = atomic_load(&callbacks_made);
  sleep_milliseconds(50);
  CHECK_EQUAL(atomic_load(&callbacks_made), callbacks);

  printf(
      "%llu operations in %.1f s (%.0f a second), music playing %d%% of the time, %llu "
      "callbacks, %llu at the end of a song, %u syncs set\n",
      (unsigned long long)operations, elapsed, (double)operations / elapsed,
      looks > 0 ? playing * 100 / looks : 0, (unsigned long long)callbacks,
      (unsigned long long)atomic_load(&end_callbacks), (unsigned)atomic_load(&records_used));
  CHECK_EQUAL(atomic_load(&failures), 0);
  CHECK(atomic_load(&end_callbacks) > 0);
  for (int i = 0; i < kModules; ++i) {
    remove(module_paths[i]);
    free_test_module(&modules[i]);
  }
  free(records);
  return harness_finish();
}
