// Writes the intro as a video file through FFmpeg's libraries: H.264 pictures (libx264), one
// per counted tick at the intro's own rate of 200/3 per second, which the container's time base
// holds exactly, each source pixel a square of scale x scale (nearest neighbour, no smoothing);
// and the music as AAC. The container follows the file's name (.mp4, .mkv, .mov).
//
// Plain pictures are 4:2:0 YUV, as every player takes them; with an even scale each 2x2 block
// of chroma lies inside one source pixel, so no colour bleeds across the pixels' edges. Lossless
// pictures are RGB at quantizer 0 and decode to exactly the captured pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace velquor::capture {

struct VideoSettings {
  int width = 0;  // of the source pictures
  int height = 0;
  int scale = 1;
  bool lossless = false;
};

class VideoWriter {
 public:
  VideoWriter() = default;
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // False (with the reason in *error) when an encoder is missing or the file cannot be made.
  bool Open(const std::string& path, const VideoSettings& settings, std::string* error);
  // Appends one picture of RGB565 pixels, the next tick's.
  bool AddPicture(const std::vector<uint16_t>& pixels, std::string* error);
  // Appends `frames` interleaved left/right frames of 44100 Hz sound.
  bool AddSound(const int16_t* samples, size_t frames, std::string* error);
  // Writes what the encoders still hold and closes the file.
  bool Finish(std::string* error);

 private:
  struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
  };
  // Adds a stream for `codec` (nullptr: this FFmpeg lacks the encoder called `name`) with its
  // encoder's context, to be set up, and allocates *frame for what goes in.
  bool NewStream(Encoder& encoder, const AVCodec* codec, const std::string& name, AVFrame** frame,
                 std::string* error);
  // Opens the encoder once set up and describes its stream to the container.
  bool OpenEncoder(Encoder& encoder, const std::string& name, std::string* error);
  bool OpenPictures(std::string* error);
  bool OpenSound(std::string* error);
  // Encodes `frames` frames of the pending sound from frame `first` on.
  bool SendSoundFrame(size_t first, size_t frames, std::string* error);
  // Gives `frame` (nullptr: the end) to the encoder and writes the packets it makes.
  bool Encode(Encoder& encoder, AVFrame* frame, std::string* error);
  bool Fail(const std::string& what, int code, std::string* error);

  std::string path_;
  VideoSettings settings_;
  AVFormatContext* format_ = nullptr;
  Encoder pictures_;
  Encoder sound_;
  AVFrame* picture_ = nullptr;
  AVFrame* sound_frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* to_yuv_ = nullptr;
  std::vector<uint8_t> rgb_;  // the scaled picture, 8-bit RGB
  std::vector<int16_t> pending_sound_;
  int64_t pictures_sent_ = 0;
  int64_t sound_frames_sent_ = 0;
};

}  // namespace velquor::capture
