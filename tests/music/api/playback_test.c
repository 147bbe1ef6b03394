/* The music playing in time on the library's own thread: positions advance while it plays and
 * hold while it is paused or stopped, syncs fire on the playback thread at the rows and the end
 * they name, a song without looping stops by itself, and a callback may call back into the
 * library. The output is device 0, "no sound", which plays in real time. */
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>

#include "bassmod.h"
#include "harness.h"
#include "test_module.h"

#define ROW_MILLISECONDS 20 /* 882 frames at 44100 Hz */

/* Written by callbacks on the playback thread, read by the test's thread. */
typedef struct {
  _Atomic int calls;
  _Atomic uint32_t last_sync;
  _Atomic uint32_t last_data;
  _Atomic uint32_t position_seen; /* BASSMOD_MusicGetPosition inside the callback */
  _Atomic int32_t init_result;
  _Atomic int32_t init_error;
  _Atomic int32_t free_result;
  _Atomic int32_t free_error;
} SyncRecord;

static void BASSMOD_CALL record_sync(uint32_t sync, uint32_t data, void* user) {
  SyncRecord* record = user;
  record->last_sync = sync;
  record->last_data = data;
  record->position_seen = BASSMOD_MusicGetPosition();
  ++record->calls;
}

/* Tries what a callback must not do, and jumps back to the start of the song, which it may. */
static void BASSMOD_CALL call_back_in(uint32_t sync, uint32_t data, void* user) {
  SyncRecord* record = user;
  record->init_result = BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0);
  record->init_error = BASSMOD_ErrorGetCode();
  record->free_result = BASSMOD_Free();
  record->free_error = BASSMOD_ErrorGetCode();
  BASSMOD_MusicSetPosition(BASSMOD_POSITION(0, 0));
  record_sync(sync, data, user);
}

static int was_called(void* record) {
  return ((SyncRecord*)record)->calls > 0;
}
static int has_stopped(void* unused) {
  (void)unused;
  return BASSMOD_MusicIsActive() == BASSMOD_ACTIVE_STOPPED;
}

static void start(const TestModule* module, uint32_t flags) {
  CHECK(BASSMOD_MusicLoad(1, module->bytes, 0, (uint32_t)module->size, flags));
}

static void test_positions_follow_the_state(void) {
  TestModule module = make_test_module("time", 2);
  start(&module, BASSMOD_MUSIC_LOOP);
  sleep_milliseconds(5 * ROW_MILLISECONDS);
  CHECK_EQUAL(BASSMOD_MusicGetPosition(), BASSMOD_POSITION(0, 0)); /* loaded, not playing */

  CHECK(BASSMOD_MusicPlay());
  sleep_milliseconds(10 * ROW_MILLISECONDS);
  const uint32_t playing = BASSMOD_MusicGetPosition();
  CHECK(BASSMOD_POSITION_ROW(playing) >= 3);

  CHECK(BASSMOD_MusicPause());
  const uint32_t paused = BASSMOD_MusicGetPosition();
  sleep_milliseconds(5 * ROW_MILLISECONDS);
  CHECK_EQUAL(BASSMOD_MusicGetPosition(), paused);
  CHECK(BASSMOD_MusicPlay());
  sleep_milliseconds(5 * ROW_MILLISECONDS);
  CHECK(BASSMOD_MusicGetPosition() != paused);

  CHECK(BASSMOD_MusicStop());
  const uint32_t stopped = BASSMOD_MusicGetPosition();
  sleep_milliseconds(5 * ROW_MILLISECONDS);
  CHECK_EQUAL(BASSMOD_MusicGetPosition(), stopped);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

static void test_position_scaler_shows_the_fraction(void) {
  TestModule module = make_test_module("scaler", 2);
  start(&module, BASSMOD_MUSIC_LOOP);
  CHECK(BASSMOD_MusicSetPositionScaler(100));
  CHECK(BASSMOD_MusicPlay());
  /* Readings within a row rise through its hundredths; each stays below the next row. */
  int fractions_seen = 0;
  for (int i = 0; i < 40; ++i) {
    const uint32_t position = BASSMOD_MusicGetPosition();
    if (BASSMOD_POSITION_ROW(position) % 100 != 0) ++fractions_seen;
    CHECK(BASSMOD_POSITION_ROW(position) < 64 * 100);
    sleep_milliseconds(3);
  }
  CHECK(fractions_seen > 0);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

static void test_position_sync(void) {
  TestModule module = make_test_module("position sync", 2);
  start(&module, BASSMOD_MUSIC_LOOP);
  SyncRecord exact = {0}, any_row = {0}, once = {0}, removed = {0};
  const uint32_t handle =
      BASSMOD_MusicSetSync(BASSMOD_SYNC_POSITION, BASSMOD_POSITION(1, 2), record_sync, &exact);
  CHECK(BASSMOD_MusicSetSync(BASSMOD_SYNC_POSITION, BASSMOD_POSITION(1, BASSMOD_POSITION_ANY),
                             record_sync, &any_row));
  CHECK(BASSMOD_MusicSetSync(BASSMOD_SYNC_POSITION | BASSMOD_SYNC_ONETIME,
                             BASSMOD_POSITION(BASSMOD_POSITION_ANY, 60), record_sync, &once));
  const uint32_t gone = BASSMOD_MusicSetSync(
      BASSMOD_SYNC_POSITION, BASSMOD_POSITION(BASSMOD_POSITION_ANY, 61), record_sync, &removed);
  CHECK(BASSMOD_MusicRemoveSync(gone));
  CHECK(BASSMOD_MusicSetPosition(BASSMOD_POSITION(0, 58)));
  CHECK(BASSMOD_MusicPlay());
  CHECK(wait_until(was_called, &exact, 50 * ROW_MILLISECONDS));
  sleep_milliseconds(2 * ROW_MILLISECONDS); /* the syncs set after it meet the same row */
  CHECK_EQUAL(exact.calls, 1);
  CHECK_EQUAL(exact.last_sync, handle);
  CHECK_EQUAL(exact.last_data, BASSMOD_POSITION(1, 2));
  /* Called in step with the music: the position is the row just reached. */
  CHECK_EQUAL(exact.position_seen, BASSMOD_POSITION(1, 2));
  CHECK(any_row.calls >= 3);
  CHECK_EQUAL(any_row.last_data & 0xFFFF, 1);
  CHECK_EQUAL(once.calls, 1);
  CHECK_EQUAL(once.last_data, BASSMOD_POSITION(0, 60));
  CHECK_EQUAL(removed.calls, 0);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

static void test_song_end(TestModuleMaker make) {
  TestModule module = make("end", 2);
  SyncRecord end = {0};

  /* Without looping the song stops at its end, and playing again starts it over. */
  start(&module, BASSMOD_MUSIC_RAMP);
  CHECK(BASSMOD_MusicSetSync(BASSMOD_SYNC_END, 0, record_sync, &end));
  CHECK(BASSMOD_MusicSetPosition(BASSMOD_POSITION(1, 60)));
  CHECK(BASSMOD_MusicPlay());
  CHECK(wait_until(has_stopped, NULL, 50 * ROW_MILLISECONDS));
  CHECK_EQUAL(end.calls, 1);
  CHECK_EQUAL(end.last_data, 0);
  CHECK(BASSMOD_MusicPlay());
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  CHECK_EQUAL(BASSMOD_MusicGetPosition() & 0xFFFF, 0);

  /* Looping, the end is met and playing goes on. */
  SyncRecord looped = {0};
  start(&module, BASSMOD_MUSIC_LOOP);
  CHECK(BASSMOD_MusicSetSync(BASSMOD_SYNC_END, 0, record_sync, &looped));
  CHECK(BASSMOD_MusicSetPosition(BASSMOD_POSITION(1, 60)));
  CHECK(BASSMOD_MusicPlay());
  CHECK(wait_until(was_called, &looped, 50 * ROW_MILLISECONDS));
  sleep_milliseconds(3 * ROW_MILLISECONDS);
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  CHECK_EQUAL(BASSMOD_MusicGetPosition() & 0xFFFF, 0);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

static void test_callback_calls_back_in(void) {
  TestModule module = make_test_module("reentry", 2);
  start(&module, BASSMOD_MUSIC_LOOP);
  SyncRecord record = {0};
  CHECK(BASSMOD_MusicSetSync(BASSMOD_SYNC_POSITION | BASSMOD_SYNC_ONETIME, BASSMOD_POSITION(1, 0),
                             call_back_in, &record));
  CHECK(BASSMOD_MusicSetPosition(BASSMOD_POSITION(0, 62)));
  CHECK(BASSMOD_MusicPlay());
  CHECK(wait_until(was_called, &record, 50 * ROW_MILLISECONDS));
  CHECK_EQUAL(record.init_result, 0);
  CHECK_EQUAL(record.init_error, BASSMOD_ERROR_NOTAVAIL);
  CHECK_EQUAL(record.free_result, 0);
  CHECK_EQUAL(record.free_error, BASSMOD_ERROR_NOTAVAIL);
  CHECK_EQUAL(record.position_seen, BASSMOD_POSITION(0, 0)); /* the callback's own jump */
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  CHECK_EQUAL(BASSMOD_GetVolume(), 100); /* the output is still open */
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

static void test_cpu_share(void) {
  TestModule module = make_test_module("cpu", 2);
  start(&module, BASSMOD_MUSIC_LOOP);
  CHECK(BASSMOD_MusicPlay());
  sleep_milliseconds(10 * ROW_MILLISECONDS);
  const float share = BASSMOD_GetCPU();
  /* Rendering a square wave on one channel takes some time, and far less than a core. */
  CHECK(share > 0.0f && share < 50.0f);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

int main(void) {
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  test_positions_follow_the_state();
  test_position_scaler_shows_the_fraction();
  test_position_sync();
  for (int format = 0; format < TEST_MODULE_FORMATS; ++format) {
    test_song_end(test_module_makers[format]);
  }
  test_callback_calls_back_in();
  test_cpu_share();
  CHECK(BASSMOD_Free());
  return harness_finish();
}
