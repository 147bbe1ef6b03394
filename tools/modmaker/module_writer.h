// Lays a score and its synthesised samples out as a four-channel, 31-sample ProTracker module
// ("M.K."): a 20-byte title, 31 sample headers of 30 bytes, the song length, the restart byte,
// 128 order entries, the signature at byte 1080, the patterns of 64 rows x 4 channels x 4 bytes,
// then the sample data, ending with the last sample. Numbers are big-endian, lengths in words.
#pragma once

#include <cstdint>
#include <vector>

#include "score.h"

namespace velquor::modmaker {

// `pcm` holds the data of each recipe in score.samples, in the same order.
std::vector<uint8_t> WriteModule(const Score& score, const std::vector<std::vector<int8_t>>& pcm);

}  // namespace velquor::modmaker
