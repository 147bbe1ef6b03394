/*
 * Carries a channel's stream across block ends, and hands the old sound to the tail whenever the
 * channel starts or stops.
 */
#include "voice.h"

namespace velquor::music {

void SampleStream::Advance(uint64_t distance) {
  while (running && distance > 0) {
    if (!TakeNextIfSilent()) return;
    const uint64_t end = uint64_t{playing.length} << 32;
    if (distance < end - position) {
      position += distance;
      return;
    }
    distance -= end - position;
    position = 0;
    playing = next;
    // Looping over the same block: whole turns change nothing.
    if (playing.Audible() && playing.start == next.start && playing.length == next.length) {
      // Saves a pass per turn: with 10 bytes left in a 4-byte loop, 2 remain.
      distance %= uint64_t{playing.length} << 32;
    }
  }
}

void Voice::Start() {
  // Must come first: the tail copies the old stream and filter before they are overwritten.
  Stop();
  filter.Clear();
  stream.playing = stream.next;
  stream.position = 0;
  stream.running = true;
}

void Voice::Stop() {
  tail = stream;
  tail_step = step;
  tail_filter = filter;
  restarted = true;
  // Cleared after the copy, so the tail keeps the running state the stream had.
  stream.running = false;
}

}  // namespace velquor::music
