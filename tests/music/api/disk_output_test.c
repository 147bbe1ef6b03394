/* Real output through SDL2's disk driver (SDL_AUDIODRIVER=disk, SDL_DISKAUDIODELAY=0, and
 * SDL_DISKAUDIOFILE naming the file given here): what the playback thread feeds the device is
 * the music, not silence, and the output volume scales it. */
#include <stdio.h>
#include <stdlib.h>

#include "bassmod.h"
#include "harness.h"
#include "test_module.h"

/* The loudest sample in the file, or -1 when it cannot be read. */
static long peak_of(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return -1;
  long peak = 0;
  unsigned char sample[2];
  while (fread(sample, 1, 2, file) == 2) {
    const long value = (short)(sample[0] | sample[1] << 8); /* SDL's native order: little */
    const long magnitude = value < 0 ? -value : value;
    if (magnitude > peak) peak = magnitude;
  }
  fclose(file);
  return peak;
}

static int song_ended(void* unused) {
  (void)unused;
  return BASSMOD_MusicIsActive() == BASSMOD_ACTIVE_STOPPED;
}

/* Plays the song once at this volume; the file holds what the device got. */
static long play_at_volume(const TestModule* module, uint32_t volume, const char* path) {
  CHECK(BASSMOD_Init(BASSMOD_DEVICE_DEFAULT, 44100, 0));
  CHECK(BASSMOD_SetVolume(volume));
  CHECK(BASSMOD_MusicLoad(1, module->bytes, 0, (uint32_t)module->size, 0));
  CHECK(BASSMOD_MusicPlay());
  /* Without a delay the disk driver runs as fast as it can: the end comes at once. */
  CHECK(wait_until(song_ended, NULL, 5000));
  CHECK(BASSMOD_MusicFree());
  CHECK(BASSMOD_Free());
  return peak_of(path);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <the file SDL_DISKAUDIOFILE names>\n", argv[0]);
    return 2;
  }
  TestModule module = make_test_module("to disk", 1);
  const long full = play_at_volume(&module, 100, argv[1]);
  const long half = play_at_volume(&module, 50, argv[1]);
  free_test_module(&module);
  printf("peak at full volume %ld, at half volume %ld\n", full, half);
  CHECK(full > 1000);
  CHECK(half > full / 2 - 2 && half < full / 2 + 2);
  return harness_finish();
}
