// Writes 16-bit stereo PCM at 44100 Hz as a WAV file, as it comes: the header is written first
// with room for the lengths, which are filled in when the file is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace velquor::capture {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False (with the reason in *error) when the file cannot be created.
  bool Open(const std::string& path, std::string* error);
  // Appends `frames` interleaved left/right frames.
  bool Append(const int16_t* samples, size_t frames, std::string* error);
  // Writes the lengths into the header and closes the file.
  bool Finish(std::string* error);

 private:
  bool Fail(std::string* error);

  std::string path_;
  std::FILE* file_ = nullptr;
  uint64_t data_bytes_ = 0;
};

}  // namespace velquor::capture
