#include "wav_writer.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "vocabulary.h"

namespace velquor::capture {
namespace {

// The replayer's own rate: the samples go into the file as it renders them.
constexpr uint32_t kSampleRate = music::kSampleRate;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBytesPerFrame = kChannels * sizeof(int16_t);
constexpr long kHeaderBytes = 44;

void PutLittleEndian(std::vector<uint8_t>* bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>* bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<uint8_t>(tag[i]));
}

// The canonical 44-byte header of a PCM file holding `data_bytes` of samples.
std::vector<uint8_t> Header(uint32_t data_bytes) {
  std::vector<uint8_t> bytes;
  PutTag(&bytes, "RIFF");
  PutLittleEndian(&bytes, data_bytes + kHeaderBytes - 8, 4);
  PutTag(&bytes, "WAVE");
  PutTag(&bytes, "fmt ");
  PutLittleEndian(&bytes, 16, 4);  // the size of the format block that follows
  PutLittleEndian(&bytes, 1, 2);   // integer PCM
  PutLittleEndian(&bytes, kChannels, 2);
  PutLittleEndian(&bytes, kSampleRate, 4);
  PutLittleEndian(&bytes, kSampleRate * kBytesPerFrame, 4);
  PutLittleEndian(&bytes, kBytesPerFrame, 2);
  PutLittleEndian(&bytes, 16, 2);  // bits per sample
  PutTag(&bytes, "data");
  PutLittleEndian(&bytes, data_bytes, 4);
  return bytes;
}

}  // namespace

WavWriter::~WavWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool WavWriter::Fail(std::string* error) {
  *error = path_ + ": " + std::strerror(errno);
  return false;
}

bool WavWriter::Open(const std::string& path, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return Fail(error);
  const std::vector<uint8_t> header = Header(0);
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) return Fail(error);
  return true;
}

bool WavWriter::Append(const int16_t* samples, size_t frames, std::string* error) {
  // A tick before the music starts adds nothing (and `samples` may then be null).
  if (frames == 0) return true;
  // Samples go out little-endian whatever the machine's order.
  std::vector<uint8_t> bytes;
  bytes.reserve(frames * kBytesPerFrame);
  for (size_t i = 0; i < frames * kChannels; ++i) {
    PutLittleEndian(&bytes, static_cast<uint16_t>(samples[i]), 2);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return Fail(error);
  data_bytes_ += bytes.size();
  return true;
}

bool WavWriter::Finish(std::string* error) {
  if (data_bytes_ > std::numeric_limits<uint32_t>::max() - kHeaderBytes) {
    *error = path_ + ": more audio than a WAV file can hold";
    return false;
  }
  const std::vector<uint8_t> header = Header(static_cast<uint32_t>(data_bytes_));
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    return Fail(error);
  }
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed || Fail(error);
}

}  // namespace velquor::capture
