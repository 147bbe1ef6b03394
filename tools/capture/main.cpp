// The capture command: runs the real intro on the headless backend against a clock it drives
// itself, one tick every 15 ms, and writes the frames shown at the chosen counted ticks as PNG
// files (tick 101 is the first drawn frame). The working directory's scroll-text file is read as
// the intro reads it. With --audio it also writes the music of the run as a WAV file, in step
// with the frames: the module from the start frame (tick 100) to the end of the last tick
// named. With --video it writes the run as a video with that music, one picture per counted
// tick from the first drawn frame through the last tick named, or without --frames through one
// whole pass of the song. The same build and arguments always give the same bytes.
//
//   velquor_capture --frames 101,102,357 [--out DIR] [--audio FILE]
//   velquor_capture [--frames N] --video FILE.mp4 [--scale N] [--lossless]
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio_track.h"
#include "forms/application.h"
#include "headless_host.h"
#include "intro/main_unit.h"
#include "intro/payloads.h"
#include "intro/program.h"
#include "png_writer.h"
#include "progress.h"
#include "video_writer.h"
#include "wav_writer.h"

namespace {

constexpr uint32_t kTickMilliseconds = 15;
// Counted ticks run through at most; the frame counter is far from its end there.
constexpr long kLastTick = 10'000'000;
constexpr long kFirstDrawnTick = velquor::kStartFrame + 1;
// Each source pixel becomes a square of this many: 1280 x 960, and even (see video_writer.h).
constexpr int kDefaultScale = 4;
constexpr int kLargestScale = 16;

struct Options {
  std::set<long> frames;
  std::string out;
  std::string audio;
  std::string video;
  int scale = kDefaultScale;
  bool lossless = false;
};

int Usage(const std::string& message) {
  std::fprintf(stderr,
               "velquor_capture: %s\n"
               "usage: velquor_capture --frames N[,N...] [--out DIR] [--audio FILE]\n"
               "       velquor_capture [--frames N] --video FILE.mp4 [--scale N] [--lossless]\n",
               message.c_str());
  return 2;
}

int Failed(const std::string& message) {
  std::fprintf(stderr, "velquor_capture: %s\n", message.c_str());
  return 1;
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

bool ParseScale(const char* text, int* scale) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 1 || value > kLargestScale) return false;
  *scale = static_cast<int>(value);
  return true;
}

// An empty string when the arguments make sense, else what is wrong with them.
std::string ParseArguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool has_value = i + 1 < argc;
    if (argument == "--frames" && has_value) {
      if (!ParseFrames(argv[++i], &options->frames))
        return "--frames takes tick numbers like 101,102";
    } else if (argument == "--out" && has_value) {
      options->out = argv[++i];
    } else if (argument == "--audio" && has_value) {
      options->audio = argv[++i];
    } else if (argument == "--video" && has_value) {
      options->video = argv[++i];
    } else if (argument == "--scale" && has_value) {
      if (!ParseScale(argv[++i], &options->scale))
        return "--scale takes a whole number from 1 to 16";
    } else if (argument == "--lossless") {
      options->lossless = true;
    } else {
      return "unknown argument: " + argument;
    }
  }
  if (options->video.empty() &&
      (options->frames.empty() || (options->out.empty() && options->audio.empty()))) {
    return "--frames and at least one of --out and --audio are needed, or --video";
  }
  if (!options->video.empty() && !options->frames.empty() &&
      *options->frames.rbegin() < kFirstDrawnTick) {
    return "a video starts at tick 101: --frames must reach it";
  }
  if ((!options->out.empty() || !options->audio.empty()) && options->frames.empty()) {
    return "--out and --audio need --frames";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::string wrong = ParseArguments(argc, argv, &options);
  if (!wrong.empty()) return Usage(wrong);
  if (!options.out.empty() && mkdir(options.out.c_str(), 0777) != 0 && errno != EEXIST) {
    return Failed(options.out + ": " + std::strerror(errno));
  }
  // The music starts at the start frame as in the intro, but must not sound from a capture.
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  velquor::headless::HeadlessHost host;
  velquor::forms::TApplication application(host);
  const std::unique_ptr<velquor::TfrmMain> form = velquor::StartIntro(application);

  int status = host.error_boxes.empty() ? 0 : 1;
  std::string error;
  std::unique_ptr<velquor::capture::AudioTrack> track;
  if (!options.audio.empty() || !options.video.empty()) {
    track = std::make_unique<velquor::capture::AudioTrack>();
    const velquor::ByteSequence module = form->Payloads().Module();
    if (!track->Open(module.first, static_cast<size_t>(module.highest_index) + 1, &error)) {
      status = Failed(error);
    }
  }
  velquor::capture::WavWriter wav;
  if (status == 0 && !options.audio.empty() && !wav.Open(options.audio, &error)) {
    status = Failed(error);
  }
  const long last = !options.frames.empty() ? *options.frames.rbegin()
                    : status == 0           ? track->LastTickOfSong()
                                            : 0;
  // The video is opened at its first picture, once the intro has set its screen's mode.
  std::unique_ptr<velquor::capture::VideoWriter> video;
  velquor::capture::Progress progress(last);
  std::vector<int16_t> samples;
  long tick = 0;
  while (status == 0 && tick <= last) {
    const int32_t counter = form->FrameCounter();
    host.Advance(kTickMilliseconds);
    application.Idle();
    if (!host.error_boxes.empty()) status = 1;
    if (form->FrameCounter() == counter) continue;  // no counted tick
    if (track != nullptr) track->RunThroughTick(tick, &samples);
    if (!options.audio.empty() && !wav.Append(samples.data(), samples.size() / 2, &error)) {
      status = Failed(error);
    }
    if (!options.out.empty() && options.frames.count(tick) != 0) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%06ld.png", tick);
      if (!velquor::capture::WritePng(options.out + name, host.screen.pixels,
                                      host.screen.mode.width, host.screen.mode.height, &error)) {
        status = Failed(error);
      }
    }
    // Before the first drawn frame the music has not started: the video loses nothing there.
    if (status == 0 && !options.video.empty() && tick >= kFirstDrawnTick) {
      if (video == nullptr) {
        video = std::make_unique<velquor::capture::VideoWriter>();
        const velquor::capture::VideoSettings settings{
            host.screen.mode.width, host.screen.mode.height, options.scale, options.lossless};
        if (!video->Open(options.video, settings, &error)) status = Failed(error);
      }
      if (status == 0 && (!video->AddSound(samples.data(), samples.size() / 2, &error) ||
                          !video->AddPicture(host.screen.pixels, &error))) {
        status = Failed(error);
      }
      progress.Show(tick);
    }
    ++tick;
  }
  progress.Finish();
  form->Destroy();
  if (status == 0 && !options.audio.empty() && !wav.Finish(&error)) status = Failed(error);
  if (status == 0 && video != nullptr && !video->Finish(&error)) status = Failed(error);
  return status;
}
