/* A machine without sound (run with SDL_AUDIODRIVER naming a driver that does not exist): the
 * system's devices fail to open with BASSMOD_ERROR_DRIVER and nothing crashes, the module still
 * loads, playing reports the missing output, and device 0 ("no sound") still works. */
#include <string.h>

#include "bassmod.h"
#include "harness.h"
#include "test_module.h"

int main(void) {
  static const int32_t devices[] = {BASSMOD_DEVICE_DEFAULT, 1, 2};
  for (size_t i = 0; i < sizeof devices / sizeof devices[0]; ++i) {
    CHECK(!BASSMOD_Init(devices[i], 44100, 0));
    CHECK_ERROR(BASSMOD_ERROR_DRIVER);
  }
  CHECK(BASSMOD_GetDeviceDescription(1) == NULL);
  CHECK_ERROR(BASSMOD_ERROR_DRIVER);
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
