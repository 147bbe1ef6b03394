// The main window of the intro: it owns every component (display, frame timer, image list,
// music player, font sheet holder), runs the start-up order that prepares pictures, text and
// records before switching to full screen, handles the keys, and on every timer tick runs the
// frame loop that composes one frame: raster wave, logo, scroller, badge and the optional
// frame-rate read-out.
#pragma once

#include <cstdint>

#include "dx/dib.h"
#include "dx/dxdraw.h"
#include "dx/dxtimer.h"
#include "dx/imagelist.h"
#include "dx/surface.h"
#include "forms/application.h"
#include "forms/form.h"
#include "intro/music_player.h"
#include "intro/payloads.h"
#include "intro/raster_wave.h"
#include "intro/scroller.h"
#include "intro/sprite_record.h"
#include "intro/wave_tables.h"
#include "system/services.h"

namespace velquor {

inline constexpr int kLogoItem = 0;
inline constexpr int kBadgeItem = 2;
inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 240;
// The frame counter's value at the tick that starts the music; the pictures follow from the
// next tick on, and the ticks before are black.
inline constexpr int32_t kStartFrame = 100;

class TfrmMain : public forms::TForm, public dx::TimerHandler {
  // First, so that the player below is made with the library it holds.
  UnpackedPayloads payloads_;

 public:
  // Loads the window as stored: components with their settings, the four image list items with
  // the logo and the badge, and the font sheet. The window keeps `payloads`: the player writes
  // out their library, the start step hands it their module. The player's files and the
  // scroll-text file go through `services`.
  TfrmMain(forms::TApplication& application, UnpackedPayloads payloads, system::Services& services);

  // Reads the stored pictures into the image list and the font holder. A picture that does not
  // read leaves its item without one (drawing it draws nothing) and the error is returned.
  Status LoadStoredPictures();
  const UnpackedPayloads& Payloads() const { return payloads_; }

  dx::TDXDraw dxDraw;
  dx::TDXTimer dxTimer;
  dx::TDXImageList ImageList;
  TBassMOD BassMod;
  // The font sheet as it was read, whole; the start-up cuts it into one image list item per
  // glyph.
  dx::Picture dxFont;

  // State the frame loop and the effects share; read by tests and by the capture command.
  int32_t FrameCounter() const { return frame_counter_; }
  bool ReadOutShown() const { return read_out_shown_; }
  const dx::TDirectDrawSurface& FrameSurface() const { return frame_surface_; }
  const SpriteRecord& LogoRecord() const { return logo_; }
  const SpriteRecord& BadgeRecord() const { return badge_; }
  const WavePhase& Phase() const { return phase_; }
  const RasterWave& Raster() const { return raster_; }
  const Scroller& ScrollText() const { return scroller_; }
  // Lets a test start the counter near the end of its range.
  void SetFrameCounterForTest(int32_t value) { frame_counter_ = value; }
  // Lets a test refuse the frame surface its memory.
  void SetFrameMemoryForTest(dx::PixelMemory memory) { frame_memory_ = memory; }

  Status dxTimerTimer(uint32_t lag_count);
  // The composition of one drawn frame on the frame surface, as each tick after the start step
  // does it before copying and flipping: clear, raster wave, logo, scroller, badge, read-out.
  Status ComposeFrame();

 protected:
  Status FormCreate() override;
  void FormDestroy() override;
  void FormKeyDown(uint16_t& key) override;
  Status OnTimer(uint32_t lag_count) override { return dxTimerTimer(lag_count); }

 private:
  Status StartStep();
  Status DrawItem(int index, int32_t x, int32_t y);
  void WriteReadOut();

  dx::TDirectDrawSurface frame_surface_;
  dx::PixelMemory frame_memory_ = dx::ZeroedMemory;
  bool read_out_shown_ = false;
  int32_t frame_counter_ = 0;
  SpriteRecord logo_;
  SpriteRecord badge_;
  WavePhase phase_;
  RasterWave raster_;
  Scroller scroller_;
};

}  // namespace velquor
