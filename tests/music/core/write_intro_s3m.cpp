// Writes a short Scream Tracker 3 tune of our own, for building the intro with a module that is
// not ProTracker's, and prints how many output frames one pass of it lasts. Every note is cut
// before the song comes round, so that each pass sounds the same from its first frame.
//   write_intro_s3m FILE
#include <cstdio>

#include "player.h"
#include "s3m_builder.h"

using namespace velquor::music::testing;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  S3mBuilder builder;
  builder.Title("own tune").Channels(4).Speed(3);
  builder.Sample(1, S3mSample{.length = 1000, .loop_start = 0, .loop_end = 1000});
  builder.Sample(2,
                 S3mSample{.length = 3000, .volume = 48, .middle_c = 16726, .sixteen_bit = true});
  for (int row = 0; row < 56; row += 4) {
    builder.Note(0, row, row / 4 % 4,
                 S3mCell{kS3mC4 + row / 4 % 7, 1 + row / 8 % 2, 40, 'D', 0x02});
  }
  for (int channel = 0; channel < 4; ++channel) {
    builder.Note(0, 60, channel, S3mCell{kS3mNoteCut, 0});
  }
  const std::vector<uint8_t> tune = builder.Build();
  velquor::music::Player player;
  if (player.Load(tune.data(), tune.size()) != velquor::music::LoadError::kNone) {
    std::fprintf(stderr, "the tune does not load\n");
    return 1;
  }
  FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(tune.data(), 1, tune.size(), file) == tune.size();
  if (std::fclose(file) != 0 || !written) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(player.LengthInFrames()));
  return 0;
}
