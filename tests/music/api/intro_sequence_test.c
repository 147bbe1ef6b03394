/* The library as the intro uses it: loaded at run time by path, every export found by name and
 * called through the pointer types of the public header, in the intro's order. Start: version,
 * output on the default device, the module loaded from a file with flags 0x105, play. Stop:
 * music freed, output freed, music freed once more (which must fail cleanly). And the other
 * road the intro may take: no output at all, but the module still loads. */
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "bassmod.h"
#include "harness.h"
#include "test_module.h"

#define INTRO_FLAGS 0x105u

typedef struct {
#define ENTRY(result, name, parameters) name##_fn name;
  BASSMOD_ENTRY_POINTS(ENTRY)
#undef ENTRY
} Entries;

/* The system's own run-time binding: LoadLibraryA and GetProcAddress on Windows, as the intro
 * does, dlopen and dlsym elsewhere. */
#ifdef _WIN32
static void* open_library(const char* path) {
  return (void*)LoadLibraryA(path);
}
static int close_library(void* library) {
  return FreeLibrary((HMODULE)library) ? 0 : -1;
}
static void* find_entry(void* library, const char* name) {
  FARPROC address = GetProcAddress((HMODULE)library, name);
  void* entry;
  memcpy(&entry, &address, sizeof entry);
  return entry;
}
#else
static void* open_library(const char* path) {
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}
static int close_library(void* library) {
  return dlclose(library);
}
static void* find_entry(void* library, const char* name) {
  return dlsym(library, name);
}
#endif

/* Through a void* copy, as POSIX advises: C has no cast from an object to a function pointer. */
static int bind_library(void* library, Entries* entries) {
  int found = 0;
#define ENTRY(result, name, parameters)               \
  {                                                   \
    void* address = find_entry(library, #name);       \
    memcpy(&entries->name, &address, sizeof address); \
    found += address != NULL;                         \
  }
  BASSMOD_ENTRY_POINTS(ENTRY)
#undef ENTRY
  return found;
}

static const Entries* playing_entries;
static int has_advanced(void* unused) {
  (void)unused;
  return playing_entries->BASSMOD_MusicGetPosition() != BASSMOD_POSITION(0, 0);
}

static void test_intro_start_and_stop(const Entries* bass) {
  CHECK_EQUAL(bass->BASSMOD_GetVersion(), 0x70000);
  CHECK(bass->BASSMOD_Init(-1, 44100, 0) != 0);
  CHECK(bass->BASSMOD_MusicLoad(0, "intro_sequence.mod", 0, 0, INTRO_FLAGS) != 0);
  CHECK(bass->BASSMOD_MusicPlay() != 0);
  CHECK_EQUAL(bass->BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  /* The default device really plays: the position moves on. */
  playing_entries = bass;
  CHECK(wait_until(has_advanced, NULL, 2000));

  CHECK(bass->BASSMOD_MusicFree() != 0);
  CHECK(bass->BASSMOD_Free() != 0);
  CHECK(bass->BASSMOD_MusicFree() == 0);
  CHECK_EQUAL(bass->BASSMOD_ErrorGetCode(), BASSMOD_ERROR_HANDLE);
}

/* The intro frees the output when the version does not match or the output fails, and loads
 * the module anyway. */
static void test_load_without_output(const Entries* bass) {
  CHECK(bass->BASSMOD_Free() == 0);
  CHECK_EQUAL(bass->BASSMOD_ErrorGetCode(), BASSMOD_ERROR_INIT);
  CHECK(bass->BASSMOD_MusicLoad(0, "intro_sequence.mod", 0, 0, INTRO_FLAGS) != 0);
  CHECK(bass->BASSMOD_MusicPlay() == 0);
  CHECK_EQUAL(bass->BASSMOD_ErrorGetCode(), BASSMOD_ERROR_INIT);
  CHECK(bass->BASSMOD_MusicFree() != 0);
  CHECK(bass->BASSMOD_Free() == 0);
  CHECK(bass->BASSMOD_MusicFree() == 0);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <path of the music library>\n", argv[0]);
    return 2;
  }
  TestModule module = make_test_module("intro", 4);
  CHECK(write_test_module(&module, "intro_sequence.mod", 0));
  free_test_module(&module);

  void* library = open_library(argv[1]);
  CHECK(library != NULL);
  if (library == NULL) return harness_finish();
  Entries entries;
  CHECK_EQUAL(bind_library(library, &entries), 24);
  test_intro_start_and_stop(&entries);
  test_load_without_output(&entries);
  CHECK_EQUAL(close_library(library), 0);
#ifdef _WIN32
  /* The system's audio DLL outlives the library once it has played: its worker threads may
   * still be winding down when a program unloads the library. */
  CHECK(GetModuleHandleA("winmm.dll") != NULL);
#endif
  return harness_finish();
}
