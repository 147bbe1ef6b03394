/* A stand-in for the music library, built as a shared object in several variants to watch what
 * the intro's player does with a library it binds at run time. Every entry point appends one line
 * with its name and arguments to the file named by VELQUOR_STAND_IN_LOG (nothing when unset), and
 * loading and unloading the object are logged too, so a test reads the whole conversation back.
 *
 * Variants, chosen by compile definitions (none: a library that succeeds at everything):
 *   STAND_IN_WITHOUT_REMOVE_SYNC  the last entry the player resolves is not exported (22 of 23)
 *   STAND_IN_VERSION=n            BASSMOD_GetVersion reports n instead of 0x70000
 *   STAND_IN_INIT_FAILS           BASSMOD_Init returns FALSE
 *   STAND_IN_LOAD_FAILS           BASSMOD_MusicLoad returns FALSE */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "bassmod.h"

#ifndef STAND_IN_VERSION
#define STAND_IN_VERSION BASSMOD_VERSION
#endif

static void Log(const char* format, ...) {
  const char* path = getenv("VELQUOR_STAND_IN_LOG");
  if (path == NULL || path[0] == '\0') return;
  FILE* file = fopen(path, "a");
  if (file == NULL) return;
  va_list arguments;
  va_start(arguments, format);
  vfprintf(file, format, arguments);
  va_end(arguments);
  fputc('\n', file);
  fclose(file);
}

__attribute__((constructor)) static void Loaded(void) {
  Log("loaded");
}

__attribute__((destructor)) static void Unloaded(void) {
  Log("unloaded");
}

uint32_t BASSMOD_GetVersion(void) {
  Log("BASSMOD_GetVersion");
  return STAND_IN_VERSION;
}

int32_t BASSMOD_ErrorGetCode(void) {
  Log("BASSMOD_ErrorGetCode");
  return BASSMOD_OK;
}

const char* BASSMOD_GetDeviceDescription(int32_t device) {
  Log("BASSMOD_GetDeviceDescription %d", (int)device);
  return "stand-in";
}

BASSMOD_BOOL BASSMOD_Init(int32_t device, uint32_t frequency, uint32_t flags) {
  Log("BASSMOD_Init %d %u %u", (int)device, (unsigned)frequency, (unsigned)flags);
#ifdef STAND_IN_INIT_FAILS
  return 0;
#else
  return 1;
#endif
}

BASSMOD_BOOL BASSMOD_Free(void) {
  Log("BASSMOD_Free");
  return 1;
}

float BASSMOD_GetCPU(void) {
  Log("BASSMOD_GetCPU");
  return 0.0f;
}

int32_t BASSMOD_GetVolume(void) {
  Log("BASSMOD_GetVolume");
  return 100;
}

BASSMOD_BOOL BASSMOD_SetVolume(uint32_t volume) {
  Log("BASSMOD_SetVolume %u", (unsigned)volume);
  return 1;
}

BASSMOD_BOOL BASSMOD_MusicLoad(BASSMOD_BOOL mem, const void* file, uint32_t offset, uint32_t length,
                               uint32_t flags) {
  /* The player passes a path: log it as text. */
  Log("BASSMOD_MusicLoad %d %s %u %u 0x%x", (int)mem, mem ? "(memory)" : (const char*)file,
      (unsigned)offset, (unsigned)length, (unsigned)flags);
#ifdef STAND_IN_LOAD_FAILS
  return 0;
#else
  return 1;
#endif
}

BASSMOD_BOOL BASSMOD_MusicFree(void) {
  Log("BASSMOD_MusicFree");
  return 1;
}

uint32_t BASSMOD_MusicGetLength(BASSMOD_BOOL playlen) {
  Log("BASSMOD_MusicGetLength %d", (int)playlen);
  return 0;
}

uint32_t BASSMOD_MusicGetPosition(void) {
  Log("BASSMOD_MusicGetPosition");
  return 0;
}

BASSMOD_BOOL BASSMOD_MusicSetPosition(uint32_t position) {
  Log("BASSMOD_MusicSetPosition %u", (unsigned)position);
  return 1;
}

BASSMOD_BOOL BASSMOD_MusicSetPositionScaler(uint32_t scale) {
  Log("BASSMOD_MusicSetPositionScaler %u", (unsigned)scale);
  return 1;
}

BASSMOD_BOOL BASSMOD_MusicSetAmplify(uint32_t amplify) {
  Log("BASSMOD_MusicSetAmplify %u", (unsigned)amplify);
  return 1;
}

BASSMOD_BOOL BASSMOD_MusicSetPanSep(uint32_t separation) {
  Log("BASSMOD_MusicSetPanSep %u", (unsigned)separation);
  return 1;
}

uint32_t BASSMOD_MusicIsActive(void) {
  Log("BASSMOD_MusicIsActive");
  return BASSMOD_ACTIVE_PLAYING;
}

BASSMOD_BOOL BASSMOD_MusicPlay(void) {
  Log("BASSMOD_MusicPlay");
  return 1;
}

BASSMOD_BOOL BASSMOD_MusicPlayEx(uint32_t position, int32_t flags, BASSMOD_BOOL reset) {
  Log("BASSMOD_MusicPlayEx %u %d %d", (unsigned)position, (int)flags, (int)reset);
  return 1;
}

BASSMOD_BOOL BASSMOD_MusicStop(void) {
  Log("BASSMOD_MusicStop");
  return 1;
}

BASSMOD_BOOL BASSMOD_MusicPause(void) {
  Log("BASSMOD_MusicPause");
  return 1;
}

uint32_t BASSMOD_MusicSetSync(uint32_t type, uint32_t param, BASSMOD_SyncProc proc, void* user) {
  Log("BASSMOD_MusicSetSync %u %u", (unsigned)type, (unsigned)param);
  (void)proc;
  (void)user;
  return 1;
}

#ifndef STAND_IN_WITHOUT_REMOVE_SYNC
BASSMOD_BOOL BASSMOD_MusicRemoveSync(uint32_t sync) {
  Log("BASSMOD_MusicRemoveSync %u", (unsigned)sync);
  return 1;
}
#endif
