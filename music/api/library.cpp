#include "library.h"

namespace velquor::music {

// Made once and never destroyed: a program may end with the output still open, and the
// playback thread must not find its lock gone while the process winds down.
Library& library = *new Library;

BASSMOD_BOOL Succeed() {
  SetThreadNumber(BASSMOD_OK);
  return 1;
}

BASSMOD_BOOL Fail(int32_t code) {
  SetThreadNumber(code);
  return 0;
}

}  // namespace velquor::music
