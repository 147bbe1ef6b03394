/* A machine without sound (SDL_AUDIODRIVER naming a driver that does not exist; under Wine, no
 * sound card): the default device fails to open with BASSMOD_ERROR_DRIVER and nothing crashes, the
 * module still loads, playing reports the missing output, and device 0 ("no sound") still works. */
#include <string.h>

#include "bassmod.h"
#include "harness.h"
#include "test_module.h"

/* A numbered device fails as missing (the system counts no devices) or as a failed driver (the
 * system cannot even count them), depending on the audio system. */
static int numbered_device_refused(void) {
  const int32_t code = BASSMOD_ErrorGetCode();
  return code == BASSMOD_ERROR_DEVICE || code == BASSMOD_ERROR_DRIVER;
}

int main(void) {
  CHECK(!BASSMOD_Init(BASSMOD_DEVICE_DEFAULT, 44100, 0));
  CHECK_ERROR(BASSMOD_ERROR_DRIVER);
  static const int32_t numbered[] = {1, 2};
  for (size_t i = 0; i < sizeof numbered / sizeof numbered[0]; ++i) {
    CHECK(!BASSMOD_Init(numbered[i], 44100, 0));
    CHECK(numbered_device_refused());
  }
  CHECK(BASSMOD_GetDeviceDescription(1) == NULL);
  CHECK(numbered_device_refused());
  CHECK(!BASSMOD_Free());
  CHECK_ERROR(BASSMOD_ERROR_INIT);

  TestModule module = make_test_module("silent machine", 2);
  CHECK(write_test_module(&module, "no_device.mod", 0));
  free_test_module(&module);
  CHECK(BASSMOD_MusicLoad(0, "no_device.mod", 0, 0, 0x105));
  CHECK(!BASSMOD_MusicPlay());
  CHECK_ERROR(BASSMOD_ERROR_INIT);
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_STOPPED);

  CHECK(BASSMOD_Init(BASSMOD_DEVICE_NO_SOUND, 44100, 0));
  CHECK(BASSMOD_MusicPlay());
  CHECK_EQUAL(BASSMOD_MusicIsActive(), BASSMOD_ACTIVE_PLAYING);
  CHECK(BASSMOD_MusicFree());
  CHECK(BASSMOD_Free());
  return harness_finish();
}
