// The capture command: runs the real intro on the headless backend against a clock it drives
// itself, one tick every 15 ms, and writes the frames shown at the chosen counted ticks as PNG
// files (tick 101 is the first drawn frame). The working directory's scroll-text file is read as
// the intro reads it. With --audio it also writes the music of the run as a WAV file, in step
// with the frames: the module from the start frame (tick 100) to the end of the last tick
// named. The same build and arguments always give the same bytes.
//
//   velquor_capture --frames 101,102,357 [--out DIR] [--audio FILE]
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "audio_track.h"
#include "forms/application.h"
#include "headless_host.h"
#include "intro/payloads.h"
#include "intro/program.h"
#include "png_writer.h"

namespace {

constexpr uint32_t kTickMilliseconds = 15;
// Counted ticks run through at most; the frame counter is far from its end there.
constexpr long kLastTick = 10'000'000;

int Usage(const char* message) {
  std::fprintf(stderr,
               "velquor_capture: %s\n"
               "usage: velquor_capture --frames N[,N...] [--out DIR] [--audio FILE]\n",
               message);
  return 2;
}

bool ParseFrames(const char* text, std::set<long>* frames) {
  const char* at = text;
  while (*at != '\0') {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(at, &end, 10);
    if (end == at || errno != 0 || value < 0 || value > kLastTick) return false;
    frames->insert(value);
    at = end;
    if (*at == ',') {
      ++at;
      if (*at == '\0') return false;
    } else if (*at != '\0') {
      return false;
    }
  }
  return !frames->empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::set<long> frames;
  std::string out;
  std::string audio;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--frames" && i + 1 < argc) {
      if (!ParseFrames(argv[++i], &frames))
        return Usage("--frames takes tick numbers like 101,102");
    } else if (argument == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (argument == "--audio" && i + 1 < argc) {
      audio = argv[++i];
    } else {
      return Usage(("unknown argument: " + argument).c_str());
    }
  }
  if (frames.empty() || (out.empty() && audio.empty())) {
    return Usage("--frames and at least one of --out and --audio are needed");
  }
  if (!out.empty() && mkdir(out.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "velquor_capture: %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  // The music starts at the start frame as in the intro, but must not sound from a capture.
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  velquor::headless::HeadlessHost host;
  velquor::forms::TApplication application(host);
  const std::unique_ptr<velquor::TfrmMain> form = velquor::StartIntro(application);

  int status = host.error_boxes.empty() ? 0 : 1;
  std::unique_ptr<velquor::capture::AudioTrack> track;
  if (!audio.empty()) {
    track = std::make_unique<velquor::capture::AudioTrack>();
    const velquor::ByteSequence module = form->Payloads().Module();
    std::string error;
    if (!track->Open(audio, module.first, static_cast<size_t>(module.highest_index) + 1, &error)) {
      std::fprintf(stderr, "velquor_capture: %s\n", error.c_str());
      status = 1;
    }
  }
  const long last = *frames.rbegin();
  long tick = 0;
  while (status == 0 && tick <= last) {
    const int32_t counter = form->FrameCounter();
    host.Advance(kTickMilliseconds);
    application.Idle();
    if (!host.error_boxes.empty()) status = 1;
    if (form->FrameCounter() == counter) continue;  // no counted tick
    if (track != nullptr) {
      std::string error;
      if (!track->RunThroughTick(tick, &error)) {
        std::fprintf(stderr, "velquor_capture: %s\n", error.c_str());
        status = 1;
      }
    }
    if (!out.empty() && frames.count(tick) != 0) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%06ld.png", tick);
      std::string error;
      if (!velquor::capture::WritePng(out + name, host.screen.pixels, host.screen.mode.width,
                                      host.screen.mode.height, &error)) {
        std::fprintf(stderr, "velquor_capture: %s\n", error.c_str());
        status = 1;
      }
    }
    ++tick;
  }
  form->Destroy();
  if (status == 0 && track != nullptr) {
    std::string error;
    if (!track->Finish(&error)) {
      std::fprintf(stderr, "velquor_capture: %s\n", error.c_str());
      status = 1;
    }
  }
  return status;
}
