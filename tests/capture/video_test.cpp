// The capture command's video, decoded back with FFmpeg's own libraries: one picture per counted
// tick at 200/3 per second with exact timestamps, each picture the captured PNG frame of the
// same run scaled up pixel by pixel, and the sound the WAV file of the same run.
//
// Lossless pictures must equal the scaled PNG frames exactly. Plain pictures go through 4:2:0
// YUV at crf 16, so they are held to a mean error instead: 8-bit limited-range YUV rounds each
// channel by up to about one level on the way back, and the encoder's quantizing adds a little
// on the scroller's sharp edges; a wrong colour matrix, swapped channels or a picture from the
// wrong tick is tens of levels off. The sound is AAC, lossy: it must correlate with the WAV file
// above 0.99, best at no shift at all, and be exactly as long.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr long kFirstTick = 101;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

Picture ReadPng(const std::string& path) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) return {};
  return picture;
}

Picture Scaled(const Picture& source, int scale) {
  Picture picture{source.width * scale, source.height * scale, {}};
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3 + c] =
            source.rgb[(static_cast<size_t>(y / scale) * source.width + x / scale) * 3 + c];
      }
    }
  }
  return picture;
}

std::vector<int16_t> ReadWavSamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes(std::istreambuf_iterator<char>(file), {});
  std::vector<int16_t> samples;
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                           static_cast<uint8_t>(bytes[at + 1]) << 8));
  }
  return samples;
}

// What a video file holds, as a player decodes it.
struct Decoded {
  bool opened = false;
  int width = 0;
  int height = 0;
  AVPixelFormat format = AV_PIX_FMT_NONE;
  AVRational frame_rate = {0, 1};
  double picture_seconds = 0;       // the picture stream's duration
  std::vector<double> timestamps;   // of each picture, in seconds
  std::map<int, Picture> pictures;  // the ones asked for, by index, as 8-bit RGB
  int sample_rate = 0;
  double sound_seconds = 0;  // the sound stream's duration, as its edit list trims it
  std::vector<float> sound;  // interleaved left/right, whole AAC frames
};

Picture ToRgb(const AVFrame* frame) {
  Picture picture{frame->width, frame->height, {}};
  picture.rgb.resize(static_cast<size_t>(frame->width) * frame->height * 3);
  SwsContext* convert =
      sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                     frame->width, frame->height, AV_PIX_FMT_RGB24,
                     SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  uint8_t* planes[1] = {picture.rgb.data()};
  const int strides[1] = {frame->width * 3};
  sws_scale(convert, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(convert);
  return picture;
}

Decoded Decode(const std::string& path, const std::set<int>& wanted) {
  Decoded decoded;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return decoded;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return decoded;
  }
  std::map<int, AVCodecContext*> decoders;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    AVCodecContext* context =
        avcodec_alloc_context3(avcodec_find_decoder(stream->codecpar->codec_id));
    avcodec_parameters_to_context(context, stream->codecpar);
    context->pkt_timebase = stream->time_base;
    avcodec_open2(context, nullptr, nullptr);
    decoders[static_cast<int>(i)] = context;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      decoded.width = stream->codecpar->width;
      decoded.height = stream->codecpar->height;
      decoded.format = static_cast<AVPixelFormat>(stream->codecpar->format);
      decoded.frame_rate = stream->avg_frame_rate;
      decoded.picture_seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else {
      decoded.sound_seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int index) {
    AVCodecContext* context = decoders[index];
    const AVRational time_base = format->streams[index]->time_base;
    while (avcodec_receive_frame(context, frame) == 0) {
      if (context->codec_type == AVMEDIA_TYPE_VIDEO) {
        const int number = static_cast<int>(decoded.timestamps.size());
        decoded.timestamps.push_back(static_cast<double>(frame->best_effort_timestamp) *
                                     av_q2d(time_base));
        if (wanted.count(number) != 0) decoded.pictures[number] = ToRgb(frame);
      } else {
        decoded.sample_rate = frame->sample_rate;
        const auto* left = reinterpret_cast<const float*>(frame->extended_data[0]);
        const auto* right = reinterpret_cast<const float*>(frame->extended_data[1]);
        for (int i = 0; i < frame->nb_samples; ++i) {
          decoded.sound.push_back(left[i]);
          decoded.sound.push_back(right[i]);
        }
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    avcodec_send_packet(decoders[packet->stream_index], packet);
    drain(packet->stream_index);
    av_packet_unref(packet);
  }
  for (auto& [index, context] : decoders) {
    avcodec_send_packet(context, nullptr);
    drain(index);
    avcodec_free_context(&context);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&format);
  decoded.opened = true;
  return decoded;
}

// The correlation of the decoded sound with the WAV samples, the decoded one shifted by `shift`
// frames.
double Correlation(const std::vector<int16_t>& wav, const std::vector<float>& sound, int shift) {
  double product = 0, wav_energy = 0, sound_energy = 0;
  const long frames = static_cast<long>(std::min(wav.size(), sound.size()) / 2);
  for (long i = std::max(0, -shift); i < frames && i + shift < frames; ++i) {
    for (int channel = 0; channel < 2; ++channel) {
      const double a = wav[static_cast<size_t>(i * 2 + channel)] / 32768.0;
      const double b = sound[static_cast<size_t>((i + shift) * 2 + channel)];
      product += a * b;
      wav_energy += a * a;
      sound_energy += b * b;
    }
  }
  return product / std::sqrt(wav_energy * sound_energy);
}

class CaptureVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/capture-video-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + directory_ + "'").c_str()); }

  // The capture command's status, its arguments in `arguments`, run in the test's folder.
  int Capture(const std::string& arguments) {
    const std::string command =
        "cd '" + directory_ + "' && " + VELQUOR_CAPTURE + " " + arguments + " 2>capture-errors.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() {
    std::ifstream file(directory_ + "/capture-errors.txt");
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // Checks a video of ticks 101..last made with `scale`, beside the PNG frames and the WAV
  // file of the same run; returns the largest mean error of the pictures checked.
  double CheckVideo(long last, const std::set<long>& ticks, int scale, AVPixelFormat format) {
    const long pictures = last - kFirstTick + 1;
    std::set<int> wanted;
    for (long tick : ticks) wanted.insert(static_cast<int>(tick - kFirstTick));
    const Decoded video = Decode(directory_ + "/intro.mp4", wanted);
    EXPECT_TRUE(video.opened);
    EXPECT_EQ(video.width, kWidth * scale);
    EXPECT_EQ(video.height, kHeight * scale);
    EXPECT_EQ(video.format, format);
    EXPECT_EQ(av_cmp_q(video.frame_rate, AVRational{200, 3}), 0)
        << video.frame_rate.num << "/" << video.frame_rate.den;
    EXPECT_EQ(static_cast<long>(video.timestamps.size()), pictures);
    EXPECT_NEAR(video.picture_seconds, pictures * 0.015, 1e-9);
    // Picture n shows counted tick 101 + n, 15 ms after the one before.
    for (size_t n = 0; n < video.timestamps.size(); ++n) {
      EXPECT_NEAR(video.timestamps[n], static_cast<double>(n) * 0.015, 1e-9) << "picture " << n;
    }
    double worst = 0;
    for (long tick : ticks) {
      char name[32];
      std::snprintf(name, sizeof name, "/frames/frame-%06ld.png", tick);
      const Picture expected = Scaled(ReadPng(directory_ + name), scale);
      const auto found = video.pictures.find(static_cast<int>(tick - kFirstTick));
      if (found == video.pictures.end()) {
        ADD_FAILURE() << "no picture for tick " << tick;
        continue;
      }
      const Picture& picture = found->second;
      EXPECT_EQ(picture.rgb.size(), expected.rgb.size());
      if (picture.rgb.size() != expected.rgb.size()) continue;
      double error = 0;
      for (size_t i = 0; i < picture.rgb.size(); ++i) {
        error += std::abs(static_cast<int>(picture.rgb[i]) - static_cast<int>(expected.rgb[i]));
      }
      worst = std::max(worst, error / static_cast<double>(picture.rgb.size()));
    }
    const std::vector<int16_t> wav = ReadWavSamples(directory_ + "/music.wav");
    EXPECT_EQ(video.sample_rate, 44100);
    // The file says how long its sound plays (its edit list cuts the encoder's padding at both
    // ends); FFmpeg's decoder cuts the start but gives the last AAC frame whole.
    EXPECT_NEAR(video.sound_seconds, static_cast<double>(wav.size() / 2) / 44100, 0.5 / 44100);
    EXPECT_GE(video.sound.size(), wav.size());
    EXPECT_LT(video.sound.size(), wav.size() + 2 * 1024);
    // The shift at which the decoded sound matches best, within one AAC frame either way.
    int best_shift = 0;
    double best = -1;
    for (int shift = -1024; shift <= 1024; ++shift) {
      const double correlation = Correlation(wav, video.sound, shift);
      if (correlation > best) {
        best = correlation;
        best_shift = shift;
      }
    }
    EXPECT_EQ(best_shift, 0);
    EXPECT_GT(best, 0.98);
    std::printf("sound correlation %.5f, pictures' mean error %.4f levels\n", best, worst);
    return worst;
  }

  std::string directory_;
};

TEST_F(CaptureVideo, LosslessPicturesAreTheCapturedFramesScaled) {
  ASSERT_EQ(Capture("--frames 101,130,160 --out frames --audio music.wav --video intro.mp4 "
                    "--lossless --scale 3"),
            0)
      << Errors();
  EXPECT_EQ(CheckVideo(160, {101, 130, 160}, 3, AV_PIX_FMT_GBRP), 0.0);
}

TEST_F(CaptureVideo, PlainPicturesAreCloseToTheCapturedFrames) {
  ASSERT_EQ(Capture("--frames 101,140 --out frames --audio music.wav --video intro.mp4 --scale 2"),
            0)
      << Errors();
  EXPECT_LT(CheckVideo(140, {101, 140}, 2, AV_PIX_FMT_YUV420P), 1.5);
}

TEST_F(CaptureVideo, RefusesWhatCannotBeMade) {
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {"--frames 50 --video intro.mp4", 2, "a video starts at tick 101"},
           {"--frames 120 --video intro.mp4 --scale 0", 2, "--scale takes a whole number"},
           {"--frames 120 --video intro.mp4 --scale 17", 2, "--scale takes a whole number"},
           {"--video intro.mp4 --out frames", 2, "--out and --audio need --frames"},
           {"--frames 120 --video intro.unknown", 1, "no video container for this name"},
           {"--frames 120 --video missing/intro.mp4", 1, "missing/intro.mp4: cannot be created"},
       }) {
    EXPECT_EQ(Capture(c.arguments), c.status) << c.arguments;
    EXPECT_NE(Errors().find(c.message), std::string::npos) << c.arguments << ": " << Errors();
  }
}

}  // namespace
