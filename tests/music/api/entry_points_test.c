/* Every entry point's argument and state checks, and its success, through the public header
 * only: what each call returns, which error code it leaves, and that a failed call changes
 * nothing. No sound is needed: the output here is device 0, "no sound". */
#include <stdio.h>
#include <string.h>

#include "bassmod.h"
#include "harness.h"
#include "test_module.h"

/* Exercises the music library call by call and checks the return value together with the error
   code, which the calls share. The probe functions turn differing failure values into one yes or
   no, so check_failures can run a table of them against a single expected code. The other tests go
   through loading, settings, positions, play states and syncs, mostly by trying a table of refused
   arguments and then checking that the earlier state still holds. Output and music are global to
   the library, so each test frees what it opened before the next one starts. */
#define SONG_FRAMES(orders) ((orders)*TEST_MODULE_ROWS * TEST_MODULE_FRAMES_PER_ROW)

/* A valid callback for the tests that need a sync accepted, since a NULL one is refused. */
static void BASSMOD_CALL ignore_sync(uint32_t sync, uint32_t data, void* user) {
  (void)sync;
  (void)data;
  (void)user;
}

/* Each call below reports whether it returned its documented failure value. */
typedef struct {
  const char* name;
  /* Returns nonzero when the call gave its failure value; the error code is checked separately by
     check_failures. */
  int (*failed)(void);
} FailingCall;

static int free_output(void) {
  return BASSMOD_Free() == 0;
}
/* Zero is a valid volume, so failure is -1 here. */
static int get_volume(void) {
  return BASSMOD_GetVolume() == -1;
}
/* 50 is within the range, so a refusal can come from the missing output alone, not from the
   argument. The other setters below use valid arguments for the same reason. */
static int set_volume(void) {
  return BASSMOD_SetVolume(50) == 0;
}
static int play(void) {
  return BASSMOD_MusicPlay() == 0;
}
/* Position 0 with flags -1 is acceptable to a loaded song, which leaves the missing output or
   music as the cause. */
static int play_ex(void) {
  return BASSMOD_MusicPlayEx(0, -1, 0) == 0;
}
static int free_music(void) {
  return BASSMOD_MusicFree() == 0;
}
static int get_name(void) {
  return BASSMOD_MusicGetName() == NULL;
}
/* Argument 0 asks for the length in orders, 1 for the length in bytes; both fail with all bits
   set. */
static int get_orders(void) {
  return BASSMOD_MusicGetLength(0) == 0xFFFFFFFFu;
}
static int get_bytes(void) {
  return BASSMOD_MusicGetLength(1) == 0xFFFFFFFFu;
}
static int get_position(void) {
  return BASSMOD_MusicGetPosition() == 0xFFFFFFFFu;
}
static int set_position(void) {
  return BASSMOD_MusicSetPosition(0) == 0;
}
static int set_scaler(void) {
  return BASSMOD_MusicSetPositionScaler(2) == 0;
}
static int set_amplify(void) {
  return BASSMOD_MusicSetAmplify(50) == 0;
}
static int set_pan(void) {
  return BASSMOD_MusicSetPanSep(50) == 0;
}
/* Stopped is also the ordinary answer for a loaded song that does not play, so here the error code
   alone tells the failure apart. */
static int is_active(void) {
  return BASSMOD_MusicIsActive() == BASSMOD_ACTIVE_STOPPED;
}
static int stop(void) {
  return BASSMOD_MusicStop() == 0;
}
static int pause_music(void) {
  return BASSMOD_MusicPause() == 0;
}
static int set_sync(void) {
  return BASSMOD_MusicSetSync(BASSMOD_SYNC_END, 0, ignore_sync, NULL) == 0;
}
static int remove_sync(void) {
  return BASSMOD_MusicRemoveSync(1) == 0;
}

/* Runs each probe from a cleared error code and expects both the failure value and the given code. */
static void check_failures(const FailingCall* calls, size_t count, int32_t error) {
  for (size_t i = 0; i < count; ++i) {
    BASSMOD_GetVersion(); /* resets the code, so each call must set it */
    const int failed = calls[i].failed();
    /* Read straight after the probe, before another library call can replace it. */
    const int32_t code = BASSMOD_ErrorGetCode();
    if (!failed || code != error) {
      /* Printed ahead of the check because the check sits in a loop and its own condition does not
         say which call went wrong. */
      fprintf(stderr, "%s: failed %d with code %d, expected code %d\n", calls[i].name, failed,
              (int)code, (int)error);
    }
    CHECK(failed && code == error);
  }
}

/* Loads the whole module from offset 0 and reports success as nonzero; callers choose the flags. */
static int load_from_memory(const TestModule* module, uint32_t flags) {
  return BASSMOD_MusicLoad(1, module->bytes, 0, (uint32_t)module->size, flags) != 0;
}

static void test_version(void) {
  /* No music is loaded yet, so this fails. Without an old error the check for BASSMOD_OK below
     would prove nothing. */
  BASSMOD_MusicFree(); /* leaves an error code behind */
  CHECK_EQUAL(BASSMOD_GetVersion(), 0x70000);
  CHECK_ERROR(BASSMOD_OK);
  CHECK_EQUAL(BASSMOD_ErrorGetCode(), BASSMOD_OK); /* reading the code keeps it */
}

/* Loading and freeing music work with no output open; opening, volume and playing are what depend
   on it. The module is loaded first so that the play calls fail for want of an output and not of a
   song. */
static void test_calls_without_output(void) {
  TestModule module = make_test_module("no output", 1);
  CHECK(load_from_memory(&module, 0));
  static const FailingCall calls[] = {
      {"BASSMOD_Free", free_output},     {"BASSMOD_GetVolume", get_volume},
      {"BASSMOD_SetVolume", set_volume}, {"BASSMOD_MusicPlay", play},
      {"BASSMOD_MusicPlayEx", play_ex},
  };
  check_failures(calls, sizeof calls / sizeof calls[0], BASSMOD_ERROR_INIT);
  CHECK(BASSMOD_GetCPU() == 0.0f);
  /* A loaded song reads as stopped even though there is no output to play it on. */
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_STOPPED);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

/* The reverse of the test above: the output is open and no song is loaded, so the play calls now
   report the missing handle instead of the missing output. */
static void test_calls_without_music(void) {
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  static const FailingCall calls[] = {
      {"BASSMOD_MusicPlay", play},
      {"BASSMOD_MusicPlayEx", play_ex},
      {"BASSMOD_MusicFree", free_music},
      {"BASSMOD_MusicGetName", get_name},
      {"BASSMOD_MusicGetLength(0)", get_orders},
      {"BASSMOD_MusicGetLength(1)", get_bytes},
      {"BASSMOD_MusicGetPosition", get_position},
      {"BASSMOD_MusicSetPosition", set_position},
      {"BASSMOD_MusicSetPositionScaler", set_scaler},
      {"BASSMOD_MusicSetAmplify", set_amplify},
      {"BASSMOD_MusicSetPanSep", set_pan},
      {"BASSMOD_MusicIsActive", is_active},
      {"BASSMOD_MusicStop", stop},
      {"BASSMOD_MusicPause", pause_music},
      {"BASSMOD_MusicSetSync", set_sync},
      {"BASSMOD_MusicRemoveSync", remove_sync},
  };
  check_failures(calls, sizeof calls / sizeof calls[0], BASSMOD_ERROR_HANDLE);
  CHECK(BASSMOD_Free());
}

/* Covers refused arguments, a second Init, a second Free, and opening again after closing. */
static void test_init_and_free(void) {
  static const struct {
    int32_t device;
    uint32_t frequency;
    uint32_t flags;
    /* Rows with a bad device have a good frequency and flags, and the other way round, so one
       fault decides each code. */
    int32_t error;
  } refused[] = {
      {-2, 44100, 0, BASSMOD_ERROR_DEVICE},
      {1000, 44100, 0, BASSMOD_ERROR_DEVICE},
      {BASSMOD_DEVICE_NO_SOUND, 22050, 0, BASSMOD_ERROR_PARAMETER},
      {BASSMOD_DEVICE_NO_SOUND, 0, 0, BASSMOD_ERROR_PARAMETER},
      {BASSMOD_DEVICE_NO_SOUND, 44100, 1, BASSMOD_ERROR_PARAMETER},
  };
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK(!BASSMOD_Init(refused[i].device, refused[i].frequency, refused[i].flags));
    CHECK_ERROR(refused[i].error);
    /* Comes after the error check, because a failing GetVolume sets a code of its own. */
    CHECK_EQUAL(BASSMOD_GetVolume(), -1); /* still no output */
  }
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  CHECK_ERROR(BASSMOD_OK);
  CHECK(!BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  CHECK_ERROR(BASSMOD_ERROR_ALREADY);
  /* Succeeds because the refused second Init left the first output open; one Free is enough to
     close it. */
  CHECK(BASSMOD_Free());
  CHECK(!BASSMOD_Free());
  CHECK_ERROR(BASSMOD_ERROR_INIT);
  /* The output can be opened again after it was closed. */
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  CHECK(BASSMOD_Free());
}

/* Runs with the output closed: describing a device needs no Init. */
static void test_device_description(void) {
  const char* name = BASSMOD_GetDeviceDescription(BASSMOD_DEVICE_NO_SOUND);
  CHECK(name != NULL && strcmp(name, "No sound") == 0);
  CHECK_ERROR(BASSMOD_OK);
  static const int32_t unknown[] = {-1, -2, 1000};
  for (size_t i = 0; i < sizeof unknown / sizeof unknown[0]; ++i) {
    CHECK(BASSMOD_GetDeviceDescription(unknown[i]) == NULL);
    CHECK_ERROR(BASSMOD_ERROR_DEVICE);
  }
}

/* The range is 0 to 100 with both ends accepted. A new output starts at 100, and a refused 101
   leaves the volume as it was. */
static void test_volume(void) {
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  CHECK_EQUAL(BASSMOD_GetVolume(), 100);
  CHECK(!BASSMOD_SetVolume(101));
  CHECK_ERROR(BASSMOD_ERROR_PARAMETER);
  CHECK_EQUAL(BASSMOD_GetVolume(), 100);
  CHECK(BASSMOD_SetVolume(0));
  CHECK_EQUAL(BASSMOD_GetVolume(), 0);
  CHECK(BASSMOD_SetVolume(40));
  CHECK_EQUAL(BASSMOD_GetVolume(), 40);
  CHECK(BASSMOD_SetVolume(100));
  /* The load depends on the machine, so the sign is the one thing that can be checked. */
  CHECK(BASSMOD_GetCPU() >= 0.0f);
  CHECK(BASSMOD_Free());
}

/* Run once for each module format. The two songs differ in name and length, so each load shows
   whether it really replaced the one before. */
static void test_load_from_memory_and_file(TestModuleMaker make) {
  TestModule two = make("two orders", 2);
  TestModule five = make("five orders", 5);

  CHECK(load_from_memory(&two, BASSMOD_MUSIC_LOOP));
  CHECK_ERROR(BASSMOD_OK);
  CHECK(strcmp(BASSMOD_MusicGetName(), "two orders") == 0);
  CHECK_EQUAL(BASSMOD_MusicGetLength(0), 2);
  /* Four bytes go to each sample frame; the frames are orders times rows times frames per row. */
  CHECK_EQUAL(BASSMOD_MusicGetLength(1), SONG_FRAMES(2) * 4);
  CHECK_EQUAL(BASSMOD_MusicGetPosition(), BASSMOD_POSITION(0, 0));

  /* A second load replaces the first, from a file this time; offset skips what comes before. */
  CHECK(write_test_module(&five, "entry_points_five.mod", 0));
  CHECK(BASSMOD_MusicLoad(0, "entry_points_five.mod", 0, 0, 0x105));
  CHECK(strcmp(BASSMOD_MusicGetName(), "five orders") == 0);
  CHECK_EQUAL(BASSMOD_MusicGetLength(0), 5);
  CHECK_EQUAL(BASSMOD_MusicGetLength(1), SONG_FRAMES(5) * 4);

  CHECK(write_test_module(&two, "entry_points_padded.mod", 100));
  /* A length of 0 means the rest of the file after the offset. The call after the next check names
     the length outright and must be accepted too, as offset plus length ends exactly at the file's
     end. */
  CHECK(BASSMOD_MusicLoad(0, "entry_points_padded.mod", 100, 0, 0));
  CHECK(strcmp(BASSMOD_MusicGetName(), "two orders") == 0);
  CHECK(BASSMOD_MusicLoad(0, "entry_points_padded.mod", 100, (uint32_t)two.size, 0));
  /* Offset works for memory as well: 16 bytes of filler stand before the module, and a load that
     ignored the offset would read those as its start. */
  unsigned char padded[16 + 4096];
  CHECK(two.size + 16 <= sizeof padded);
  memset(padded, 0x5A, 16);
  memcpy(padded + 16, two.bytes, two.size);
  CHECK(BASSMOD_MusicLoad(1, padded, 16, (uint32_t)two.size, 0));
  CHECK(strcmp(BASSMOD_MusicGetName(), "two orders") == 0);

  CHECK(BASSMOD_MusicFree());
  /* Checked before the name is asked for, because that call fails with no music and would replace
     the code. */
  CHECK_ERROR(BASSMOD_OK);
  CHECK(BASSMOD_MusicGetName() == NULL);
  free_test_module(&two);
  free_test_module(&five);
}

/* A refused load must leave the current song and its position untouched. The table covers bad
   arguments, paths that cannot be opened as regular files, ranges outside the file, and data that
   is no module. */
static void test_failed_loads_keep_the_music(void) {
  TestModule module = make_test_module("kept", 3);
  CHECK(write_test_module(&module, "entry_points_kept.mod", 0));
  static const unsigned char zeros[2048] = {0};
  FILE* empty = fopen("entry_points_empty.mod", "wb");
  CHECK(empty != NULL && fclose(empty) == 0);
  FILE* junk = fopen("entry_points_junk.mod", "wb");
  CHECK(junk != NULL && fwrite(zeros, 1, sizeof zeros, junk) == sizeof zeros && fclose(junk) == 0);
  /* Cut inside the pattern: the loader can play nothing of it. */
  TestModule cut = module;
  cut.size = 1100;

  const uint32_t size = (uint32_t)module.size;
  static const char* const missing = "entry_points_no_such_file.mod";
  /* Reading either would wait for a writer or never end: both are refused before any read. */
  const char* const pipe = open_idle_pipe();
  /* Should the pipe not open, this check tells it, and its row in the table falls back to the
     missing file, which gives the same code and avoids a NULL path. */
  CHECK(pipe != NULL);
  const struct {
    const char* what;
    BASSMOD_BOOL mem;
    const void* file;
    /* Limits are tried on both sides. For a file of size bytes, an offset of size + 1 is a bad
       parameter, while an offset of exactly size leaves nothing to read and fails as a format,
       like the empty file. Offset 1 with length size ends one byte too far. Length 0 is refused
       for memory, but for a file it means the rest. */
    uint32_t offset, length, flags;
    int32_t error;
  } refused[] = {
      {"unknown flag", 1, module.bytes, 0, size, 0x2, BASSMOD_ERROR_PARAMETER},
      {"flag beyond the known ones", 0, "entry_points_kept.mod", 0, 0, 0x10000,
       BASSMOD_ERROR_PARAMETER},
      {"no memory", 1, NULL, 0, size, 0, BASSMOD_ERROR_PARAMETER},
      {"empty memory", 1, module.bytes, 0, 0, 0, BASSMOD_ERROR_PARAMETER},
      {"no path", 0, NULL, 0, 0, 0, BASSMOD_ERROR_PARAMETER},
      {"missing file", 0, missing, 0, 0, 0, BASSMOD_ERROR_FILEOPEN},
      {"a directory", 0, ".", 0, 0, 0, BASSMOD_ERROR_FILEOPEN},
      {"a pipe", 0, pipe != NULL ? pipe : missing, 0, 0, 0, BASSMOD_ERROR_FILEOPEN},
      {"a device", 0, harness_null_device, 0, 0, 0, BASSMOD_ERROR_FILEOPEN},
      {"offset past the end", 0, "entry_points_kept.mod", size + 1, 0, 0, BASSMOD_ERROR_PARAMETER},
      {"length past the end", 0, "entry_points_kept.mod", 1, size, 0, BASSMOD_ERROR_PARAMETER},
      {"empty file", 0, "entry_points_empty.mod", 0, 0, 0, BASSMOD_ERROR_FORMAT},
      {"offset at the end", 0, "entry_points_kept.mod", size, 0, 0, BASSMOD_ERROR_FORMAT},
      {"no signature", 0, "entry_points_junk.mod", 0, 0, 0, BASSMOD_ERROR_FORMAT},
      {"no signature in memory", 1, zeros, 0, sizeof zeros, 0, BASSMOD_ERROR_FORMAT},
      {"cut short", 1, cut.bytes, 0, (uint32_t)cut.size, 0, BASSMOD_ERROR_FORMAT},
  };
  CHECK(load_from_memory(&module, 0));
  /* A fresh load starts at order 0, row 0, so a position elsewhere shows whether a failed load has
     reset or replaced the song. */
  CHECK(BASSMOD_MusicSetPosition(BASSMOD_POSITION(2, 5)));
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    const int loaded = BASSMOD_MusicLoad(refused[i].mem, refused[i].file, refused[i].offset,
                                         refused[i].length, refused[i].flags);
    /* Taken before the name and position are read, since those calls may set the code themselves. */
    const int32_t code = BASSMOD_ErrorGetCode();
    if (loaded || code != refused[i].error) {
      fprintf(stderr, "load with %s: result %d, code %d\n", refused[i].what, loaded, (int)code);
    }
    CHECK(!loaded && code == refused[i].error);
    CHECK(strcmp(BASSMOD_MusicGetName(), "kept") == 0);
    CHECK_EQUAL(BASSMOD_MusicGetPosition(), BASSMOD_POSITION(2, 5));
  }
  /* Waits until the loop is over, because one of the rows loads from the pipe. */
  close_idle_pipe();
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

/* Checks the limits of the song's settings: amplification and pan separation run from 0 to 100,
   the position scaler from 1 to 1024. */
static void test_music_settings(void) {
  TestModule module = make_test_module("settings", 3);
  CHECK(load_from_memory(&module, 0));
  static const uint32_t accepted[] = {0, 1, 50, 100};
  for (size_t i = 0; i < sizeof accepted / sizeof accepted[0]; ++i) {
    CHECK(BASSMOD_MusicSetAmplify(accepted[i]));
    CHECK(BASSMOD_MusicSetPanSep(accepted[i]));
  }
  static const uint32_t refused[] = {101, 0xFFFFFFFFu};
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK(!BASSMOD_MusicSetAmplify(refused[i]));
    CHECK_ERROR(BASSMOD_ERROR_PARAMETER);
    CHECK(!BASSMOD_MusicSetPanSep(refused[i]));
    CHECK_ERROR(BASSMOD_ERROR_PARAMETER);
  }
  CHECK(!BASSMOD_MusicSetPositionScaler(0));
  CHECK_ERROR(BASSMOD_ERROR_PARAMETER);
  CHECK(!BASSMOD_MusicSetPositionScaler(1025));
  CHECK_ERROR(BASSMOD_ERROR_PARAMETER);
  CHECK(BASSMOD_MusicSetPositionScaler(1024));
  /* The row is given unscaled although the scaler is already 1024. Reading multiplies it: 63 *
     1024 = 64512, which still fits the 16 bits a position has for its row. */
  CHECK(BASSMOD_MusicSetPosition(BASSMOD_POSITION(1, 63)));
  /* Not played yet: row 63 scaled, with no fraction. */
  CHECK_EQUAL(BASSMOD_MusicGetPosition(), BASSMOD_POSITION(1, 63 * 1024));
  CHECK(BASSMOD_MusicSetPositionScaler(1));
  /* The same position now reads as plain row 63, so the scaler acts on reading and does not change
     the place in the song. */
  CHECK_EQUAL(BASSMOD_MusicGetPosition(), BASSMOD_POSITION(1, 63));
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

/* A song of 3 orders has orders 0 to 2 and rows 0 to 63. The refused table starts with the first
   value beyond each limit; the accepted one holds the last and the first place of the song. */
static void test_positions(TestModuleMaker make) {
  TestModule module = make("positions", 3);
  CHECK(load_from_memory(&module, 0));
  static const uint32_t refused[] = {
      BASSMOD_POSITION(3, 0),
      BASSMOD_POSITION(0, 64),
      BASSMOD_POSITION(0xFFFF, 0),
      BASSMOD_POSITION(0, 0xFFFF),
      0xFFFFFFFFu,
  };
  /* A place that is neither the start nor a refused value, so each refusal can be seen to leave it
     alone. */
  CHECK(BASSMOD_MusicSetPosition(BASSMOD_POSITION(1, 7)));
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK(!BASSMOD_MusicSetPosition(refused[i]));
    CHECK_ERROR(BASSMOD_ERROR_POSITION);
    CHECK_EQUAL(BASSMOD_MusicGetPosition(), BASSMOD_POSITION(1, 7));
  }
  static const uint32_t accepted[] = {BASSMOD_POSITION(2, 63), BASSMOD_POSITION(0, 0)};
  for (size_t i = 0; i < sizeof accepted / sizeof accepted[0]; ++i) {
    CHECK(BASSMOD_MusicSetPosition(accepted[i]));
    CHECK_EQUAL(BASSMOD_MusicGetPosition(), accepted[i]);
  }
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

/* Walks one song through stopped, playing and paused, then through PlayEx and the closing of the
   output. The order matters, as each step starts from the state the one before left. */
static void test_play_states(void) {
  TestModule module = make_test_module("states", 3);
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  CHECK(load_from_memory(&module, BASSMOD_MUSIC_LOOP));
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_STOPPED);
  CHECK(!BASSMOD_MusicPause());
  CHECK_ERROR(BASSMOD_ERROR_NOPLAY);
  /* Unlike a pause, stopping a song that is already stopped succeeds. */
  CHECK(BASSMOD_MusicStop());
  CHECK(BASSMOD_MusicPlay());
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  CHECK(BASSMOD_MusicPause());
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PAUSED);
  /* A second pause is accepted and leaves the song paused: it does not toggle. MusicPlay is what
     resumes it. */
  CHECK(BASSMOD_MusicPause());
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PAUSED);
  CHECK(BASSMOD_MusicPlay());
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  CHECK(BASSMOD_MusicStop());
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_STOPPED);

  /* The position 0xFFFFFFFF and the flags -1 are both accepted by PlayEx, as the last call below
     shows. The third row therefore fails for its flags alone, and the fourth because -2 is not
     that special value. */
  static const struct {
    uint32_t position;
    int32_t flags;
    int32_t error;
  } refused[] = {
      {BASSMOD_POSITION(3, 0), -1, BASSMOD_ERROR_POSITION},
      {BASSMOD_POSITION(0, 64), 0, BASSMOD_ERROR_POSITION},
      {0xFFFFFFFFu, 0x2, BASSMOD_ERROR_PARAMETER},
      {BASSMOD_POSITION(1, 0), -2, BASSMOD_ERROR_PARAMETER},
  };
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK(!BASSMOD_MusicPlayEx(refused[i].position, refused[i].flags, 1));
    CHECK_ERROR(refused[i].error);
    CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_STOPPED);
  }
  CHECK(BASSMOD_MusicPlayEx(BASSMOD_POSITION(2, 0), BASSMOD_MUSIC_RAMP, 1));
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  /* The low 16 bits hold the order. The row is masked off because the song is playing and may have
     moved on. */
  CHECK_EQUAL(BASSMOD_MusicGetPosition() & 0xFFFF, 2);
  CHECK(BASSMOD_MusicPlayEx(0xFFFFFFFFu, -1, 0));

  /* Closing the output stops the music but keeps it loaded. */
  CHECK(BASSMOD_Free());
  /* The output is closed by now, and the song, which was playing, must read as stopped. */
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_STOPPED);
  CHECK(strcmp(BASSMOD_MusicGetName(), "states") == 0);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

/* Fills the table of syncs, which holds 64, and checks refusal when full, removal, reuse of a slot
   and loss on a new load. No output is needed to set a sync. */
static void test_sync_table(void) {
  TestModule module = make_test_module("syncs", 2);
  CHECK(load_from_memory(&module, 0));
  /* Two unknown types, then known types without a callback; the one-time flag does not excuse the
     missing callback. */
  static const struct {
    uint32_t type;
    BASSMOD_SyncProc proc;
  } refused[] = {
      {1, ignore_sync},
      {3, ignore_sync},
      {BASSMOD_SYNC_POSITION, NULL},
      {BASSMOD_SYNC_END | BASSMOD_SYNC_ONETIME, NULL},
  };
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK_EQUAL(BASSMOD_MusicSetSync(refused[i].type, 0, refused[i].proc, NULL), 0);
    CHECK_ERROR(BASSMOD_ERROR_PARAMETER);
  }
  uint32_t handles[64];
  for (int i = 0; i < 64; ++i) {
    handles[i] =
        BASSMOD_MusicSetSync(BASSMOD_SYNC_POSITION, BASSMOD_POSITION(0, i), ignore_sync, NULL);
    /* Zero means failure, so a handle must differ from it as well as from its predecessor. */
    CHECK(handles[i] != 0 && (i == 0 || handles[i] != handles[i - 1]));
  }
  /* The 65th sync finds the table full. Its arguments are valid, hence the memory error and not a
     parameter error. */
  CHECK_EQUAL(BASSMOD_MusicSetSync(BASSMOD_SYNC_END, 0, ignore_sync, NULL), 0);
  CHECK_ERROR(BASSMOD_ERROR_MEMORY);
  CHECK(BASSMOD_MusicRemoveSync(handles[10]));
  /* Removing the same handle twice must fail: a handle is dead once its sync is gone. */
  CHECK(!BASSMOD_MusicRemoveSync(handles[10]));
  CHECK_ERROR(BASSMOD_ERROR_HANDLE);
  CHECK(!BASSMOD_MusicRemoveSync(0));
  CHECK_ERROR(BASSMOD_ERROR_HANDLE);
  /* The freed slot takes a new sync, under a handle never given before. */
  const uint32_t again = BASSMOD_MusicSetSync(BASSMOD_SYNC_END, 0, ignore_sync, NULL);
  CHECK(again != 0 && again != handles[10]);

  /* Syncs go with the music. */
  CHECK(load_from_memory(&module, 0));
  /* Handle 0 of the array was not removed above, unlike number 10, so its refusal here comes from
     the new load. */
  CHECK(!BASSMOD_MusicRemoveSync(handles[0]));
  CHECK_ERROR(BASSMOD_ERROR_HANDLE);
  CHECK(BASSMOD_MusicFree());
  free_test_module(&module);
}

/* test_version comes first because it counts on no music being loaded. Loading and positions run
   once for each module format, the other tests once. */
int main(void) {
  test_version();
  test_calls_without_output();
  test_calls_without_music();
  test_init_and_free();
  test_device_description();
  test_volume();
  for (int format = 0; format < TEST_MODULE_FORMATS; ++format) {
    test_load_from_memory_and_file(test_module_makers[format]);
    test_positions(test_module_makers[format]);
  }
  test_failed_loads_keep_the_music();
  test_music_settings();
  test_play_states();
  test_sync_table();
  return harness_finish();
}
