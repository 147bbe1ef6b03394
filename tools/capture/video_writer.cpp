/*
 * Turns pixel and sound buffers into two encoded streams in one FFmpeg container. Open builds both
 * encoders and writes the container's header, so it has to succeed before AddPicture or AddSound
 * is called, and Finish ends the file once. AddPicture widens and scales a picture, while AddSound
 * queues samples until they fill an encoder frame; both hand their frames to Encode, which shares
 * one packet between the streams and writes whatever is ready. Timestamps come from running counts
 * of pictures and samples.
 */
#include "video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "rgb565.h"

namespace velquor::capture {
namespace {

// One picture per counted tick of 15 ms.
constexpr AVRational kTickDuration = {3, 200};
constexpr int kSampleRate = 44100;
constexpr int64_t kSoundBitRate = 256'000;

}  // namespace

// A writer whose Open failed halfway is freed here too, since these calls accept null pointers.
// The file is closed before the format context that holds its handle goes; after a complete Finish
// that handle is null, so nothing is closed twice.
VideoWriter::~VideoWriter() {
  avcodec_free_context(&pictures_.context);
  avcodec_free_context(&sound_.context);
  av_frame_free(&picture_);
  av_frame_free(&sound_frame_);
  av_packet_free(&packet_);
  sws_freeContext(to_yuv_);
  if (format_ != nullptr && (format_->oformat->flags & AVFMT_NOFILE) == 0) {
    avio_closep(&format_->pb);
  }
  avformat_free_context(format_);
}

bool VideoWriter::Fail(const std::string& what, int code, std::string* error) {
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, reason, sizeof reason);
  *error = path_ + ": " + what + ": " + reason;
  return false;
}

bool VideoWriter::Open(const std::string& path, const VideoSettings& settings, std::string* error) {
  path_ = path;
  settings_ = settings;
  // The encoders' reports of their settings and statistics stay out of the capture's output.
  av_log_set_level(AV_LOG_ERROR);
  if (avformat_alloc_output_context2(&format_, nullptr, nullptr, path.c_str()) < 0) {
    *error = path + ": no video container for this name (try .mp4 or .mkv)";
    return false;
  }
  packet_ = av_packet_alloc();
  if (packet_ == nullptr) return Fail("no memory", AVERROR(ENOMEM), error);
  // Both encoders open before the file is created, so a missing encoder leaves no empty file
  // behind. The streams also have to be complete before the header, which describes them.
  if (!OpenPictures(error) || !OpenSound(error)) return false;
  if ((format_->oformat->flags & AVFMT_NOFILE) == 0) {
    const int code = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) return Fail("cannot be created", code, error);
  }
  // An MP4 file plays from the network before it has all come: its index goes first.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "+faststart", 0);
  const int code = avformat_write_header(format_, &options);
  av_dict_free(&options);
  if (code < 0) return Fail("the header cannot be written", code, error);
  return true;
}

bool VideoWriter::NewStream(Encoder& encoder, const AVCodec* codec, const std::string& name,
                            AVFrame** frame, std::string* error) {
  if (codec == nullptr) {
    *error = "this FFmpeg has no " + name + " encoder";
    return false;
  }
  encoder.stream = avformat_new_stream(format_, nullptr);
  encoder.context = avcodec_alloc_context3(codec);
  *frame = av_frame_alloc();
  if (encoder.stream == nullptr || encoder.context == nullptr || *frame == nullptr) {
    return Fail("no memory", AVERROR(ENOMEM), error);
  }
  // Such containers keep the encoder's global headers once in their own header, not in the
  // packets; the flag counts only if set before the encoder opens.
  if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    encoder.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  return true;
}

bool VideoWriter::OpenEncoder(Encoder& encoder, const std::string& name, std::string* error) {
  int code = avcodec_open2(encoder.context, nullptr, nullptr);
  if (code < 0) return Fail("the " + name + " encoder does not open", code, error);
  // Only a wish: avformat_write_header may choose another time base, which is why Encode rescales
  // the packets.
  encoder.stream->time_base = encoder.context->time_base;
  encoder.stream->avg_frame_rate = encoder.context->framerate;
  // Copied after opening, because the encoder fills in its extradata only then.
  code = avcodec_parameters_from_context(encoder.stream->codecpar, encoder.context);
  if (code < 0) return Fail("the " + name + " stream", code, error);
  return true;
}

bool VideoWriter::OpenPictures(std::string* error) {
  const std::string name = settings_.lossless ? "libx264rgb" : "libx264";
  if (!NewStream(pictures_, avcodec_find_encoder_by_name(name.c_str()), name, &picture_, error)) {
    return false;
  }
  AVCodecContext* context = pictures_.context;
  context->width = settings_.width * settings_.scale;
  context->height = settings_.height * settings_.scale;
  context->time_base = kTickDuration;
  context->framerate = av_inv_q(kTickDuration);
  context->color_primaries = AVCOL_PRI_BT709;
  context->color_trc = AVCOL_TRC_IEC61966_2_1;
  if (settings_.lossless) {
    context->pix_fmt = AV_PIX_FMT_RGB24;
    context->colorspace = AVCOL_SPC_RGB;
    av_opt_set(context->priv_data, "qp", "0", 0);
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
  } else {
    // swscale converts with the BT.601 matrix into the limited range; the stream says so.
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->colorspace = AVCOL_SPC_SMPTE170M;
    context->color_range = AVCOL_RANGE_MPEG;
    av_opt_set(context->priv_data, "crf", "16", 0);
    av_opt_set(context->priv_data, "preset", "medium", 0);
    // Same size in and out: AddPicture has already scaled the picture, so only the colours are
    // converted and the chroma halved.
    to_yuv_ = sws_getContext(context->width, context->height, AV_PIX_FMT_RGB24, context->width,
                             context->height, AV_PIX_FMT_YUV420P, SWS_POINT | SWS_ACCURATE_RND,
                             nullptr, nullptr, nullptr);
    if (to_yuv_ == nullptr) return Fail("no colour conversion", AVERROR(EINVAL), error);
    rgb_.resize(static_cast<size_t>(context->width) * context->height * 3);
  }
  if (!OpenEncoder(pictures_, name, error)) return false;
  picture_->format = context->pix_fmt;
  picture_->width = context->width;
  picture_->height = context->height;
  // Format and size have to be set first. FFmpeg picks the alignment, so a line may be longer than
  // width * 3 bytes, and AddPicture goes by linesize.
  const int code = av_frame_get_buffer(picture_, 0);
  if (code < 0) return Fail("the picture buffer", code, error);
  return true;
}

bool VideoWriter::OpenSound(std::string* error) {
  if (!NewStream(sound_, avcodec_find_encoder(AV_CODEC_ID_AAC), "AAC", &sound_frame_, error)) {
    return false;
  }
  AVCodecContext* context = sound_.context;
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context->sample_rate = kSampleRate;
  av_channel_layout_default(&context->ch_layout, 2);
  context->bit_rate = kSoundBitRate;
  context->time_base = {1, kSampleRate};
  if (!OpenEncoder(sound_, "AAC", error)) return false;
  sound_frame_->format = context->sample_fmt;
  sound_frame_->sample_rate = context->sample_rate;
  sound_frame_->nb_samples = context->frame_size;
  int code = av_channel_layout_copy(&sound_frame_->ch_layout, &context->ch_layout);
  if (code >= 0) code = av_frame_get_buffer(sound_frame_, 0);
  if (code < 0) return Fail("the sound buffer", code, error);
  return true;
}

bool VideoWriter::AddPicture(const std::vector<uint16_t>& pixels, std::string* error) {
  // The encoder may still hold the last picture's buffer; a fresh one is then made, so pictures
  // already sent don't change. The data pointers are read only after this call.
  const int code = av_frame_make_writable(picture_);
  if (code < 0) return Fail("the picture buffer", code, error);
  // Lossless pictures are the encoder's own RGB; plain ones are converted to YUV afterwards.
  uint8_t* const target = settings_.lossless ? picture_->data[0] : rgb_.data();
  const int stride = settings_.lossless ? picture_->linesize[0] : picture_->width * 3;
  const int scale = settings_.scale;
  for (int y = 0; y < settings_.height; ++y) {
    // With scale 3, source row 2 starts at output row 6, and its pixel 4 fills columns 12 to 14.
    uint8_t* row = target + static_cast<ptrdiff_t>(y) * scale * stride;
    for (int x = 0; x < settings_.width; ++x) {
      uint8_t rgb[3];
      WidenPixel(pixels[static_cast<size_t>(y) * settings_.width + x], rgb);
      for (int copy = 0; copy < scale; ++copy) std::memcpy(row + (x * scale + copy) * 3, rgb, 3);
    }
    for (int copy = 1; copy < scale; ++copy)
      std::memcpy(row + copy * stride, row, picture_->width * 3);
  }
  if (!settings_.lossless) {
    const uint8_t* const planes[1] = {rgb_.data()};
    const int strides[1] = {stride};
    sws_scale(to_yuv_, planes, strides, 0, picture_->height, picture_->data, picture_->linesize);
  }
  // Counted in ticks of the time base: picture 200 is due at 200 * 3 / 200 = 3 seconds.
  picture_->pts = pictures_sent_++;
  return Encode(pictures_, picture_, error);
}

bool VideoWriter::AddSound(const int16_t* samples, size_t frames, std::string* error) {
  pending_sound_.insert(pending_sound_.end(), samples, samples + frames * 2);
  const size_t frame_size = static_cast<size_t>(sound_.context->frame_size);
  size_t done = 0;
  // The encoder wants full frames. With a frame size of 1024 and 2500 frames pending, two go out
  // and 452 sample frames wait for the next call.
  while (pending_sound_.size() / 2 - done >= frame_size) {
    if (!SendSoundFrame(done, frame_size, error)) return false;
    done += frame_size;
  }
  pending_sound_.erase(pending_sound_.begin(),
                       pending_sound_.begin() + static_cast<ptrdiff_t>(done * 2));
  return true;
}

bool VideoWriter::SendSoundFrame(size_t first, size_t frames, std::string* error) {
  const int code = av_frame_make_writable(sound_frame_);
  if (code < 0) return Fail("the sound buffer", code, error);
  auto* left = reinterpret_cast<float*>(sound_frame_->data[0]);
  auto* right = reinterpret_cast<float*>(sound_frame_->data[1]);
  for (size_t i = 0; i < frames; ++i) {
    // Planar floats, one plane a channel: -32768 becomes -1.0 and 32767 just under 1.0.
    left[i] = pending_sound_[(first + i) * 2] / 32768.0f;
    right[i] = pending_sound_[(first + i) * 2 + 1] / 32768.0f;
  }
  sound_frame_->nb_samples = static_cast<int>(frames);
  sound_frame_->pts = sound_frames_sent_;
  sound_frames_sent_ += static_cast<int64_t>(frames);
  return Encode(sound_, sound_frame_, error);
}

// One frame may yield no packet or several, so packets are drawn until the encoder asks for more
// input (EAGAIN) or, after a null frame, has given its last (EOF). Emptied like this, it has room
// for the next frame.
bool VideoWriter::Encode(Encoder& encoder, AVFrame* frame, std::string* error) {
  int code = avcodec_send_frame(encoder.context, frame);
  if (code < 0) return Fail("encoding", code, error);
  for (;;) {
    code = avcodec_receive_packet(encoder.context, packet_);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return Fail("encoding", code, error);
    av_packet_rescale_ts(packet_, encoder.context->time_base, encoder.stream->time_base);
    packet_->stream_index = encoder.stream->index;
    // Takes over the packet's data and leaves packet_ blank for the next one; it also holds
    // packets back to order the two streams by time.
    code = av_interleaved_write_frame(format_, packet_);
    if (code < 0) return Fail("writing", code, error);
  }
}

bool VideoWriter::Finish(std::string* error) {
  // The last, shorter frame of sound, then what the encoders hold back.
  const size_t rest = pending_sound_.size() / 2;
  // AddSound leaves less than a full frame, so the rest fits the buffer. A short frame may only be
  // the last one.
  if (rest > 0 && !SendSoundFrame(0, rest, error)) return false;
  pending_sound_.clear();
  // A null frame drains the encoder, which then accepts no more; both have to be empty before the
  // trailer.
  if (!Encode(pictures_, nullptr, error) || !Encode(sound_, nullptr, error)) return false;
  int code = av_write_trailer(format_);
  if (code < 0) return Fail("the index cannot be written", code, error);
  if ((format_->oformat->flags & AVFMT_NOFILE) == 0) {
    // Closing flushes what is buffered, so a full disk may show up only here.
    code = avio_closep(&format_->pb);
    if (code < 0) return Fail("closing", code, error);
  }
  return true;
}

}  // namespace velquor::capture
