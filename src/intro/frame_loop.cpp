#include <limits>
#include <string_view>

#include "dx/pixel.h"
#include "intro/main_unit.h"

namespace velquor {

Status TfrmMain::dxTimerTimer(uint32_t /*lag_count: one frame per tick at most, however late*/) {
  if (!dxDraw.CanDraw()) return Status();
  if (frame_counter_ == kStartFrame) {
    VELQUOR_TRY(StartStep());
  } else if (frame_counter_ > kStartFrame) {
    VELQUOR_TRY(ComposeFrame());
    dxDraw.Surface().CopyRect(0, 0, frame_surface_, dx::Rect{0, 0, kFrameWidth, kFrameHeight});
    dxDraw.Flip();
  }
  // Stops at the top of its range rather than wrapping back to the start frame.
  if (frame_counter_ < std::numeric_limits<int32_t>::max()) ++frame_counter_;
  return Status();
}

Status TfrmMain::StartStep() {
  bool playing = false;
  const Status music = BassMod.PlayModule(payloads_.Module(), &playing);
  // Files that cannot be written cost the music, not the intro: say so once and show the
  // pictures anyway, instead of trying again (and showing the error again) on every tick.
  if (!music.ok()) Application().ShowException(music);
  const Status surface =
      frame_surface_.SetSize(dxDraw.SurfaceWidth(), dxDraw.SurfaceHeight(), frame_memory_);
  if (!surface.ok()) {
    // Without memory for the frame no tick can draw; one report, then the screen stays black.
    dxTimer.SetEnabled(false);
    return surface;
  }
  return Status();
}

Status TfrmMain::DrawItem(int index, int32_t x, int32_t y) {
  dx::TPictureCollectionItem* item = nullptr;
  VELQUOR_TRY(ImageList.Find(index, &item));
  item->Draw(frame_surface_, x, y, 0);
  return Status();
}

Status TfrmMain::ComposeFrame() {
  frame_surface_.Fill(0);
  raster_.Step(phase_, ImageList, frame_surface_);
  VELQUOR_TRY(DrawItem(kLogoItem, logo_.x, logo_.y));
  VELQUOR_TRY(scroller_.Step(phase_.Value(), ImageList, frame_surface_));
  VELQUOR_TRY(DrawItem(badge_.image_index, badge_.x, badge_.y));
  if (read_out_shown_) WriteReadOut();
  return Status();
}

namespace {

// "FPS: " and the rate in decimal without leading zeros, into `buffer`; returns the text.
// Written out by hand: the C library's formatted printing costs the Windows program 20 KiB.
std::string_view ReadOutText(int rate, char (&buffer)[16]) {
  char* end = buffer + sizeof buffer;
  char* at = end;
  unsigned value = rate < 0 ? 0u : static_cast<unsigned>(rate);
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  constexpr std::string_view kPrefix = "FPS: ";
  at -= kPrefix.size();
  kPrefix.copy(at, kPrefix.size());
  return std::string_view(at, static_cast<size_t>(end - at));
}

}  // namespace

void TfrmMain::WriteReadOut() {
  char buffer[16];
  const std::string_view text = ReadOutText(dxTimer.FrameRate(), buffer);
  forms::TCanvas& canvas = frame_surface_.Canvas();
  canvas.SetBrushStyle(forms::BrushStyle::kClear);
  canvas.SetFontColour(dx::ToPixel(dx::kWhite));
  canvas.SetFontSize(2);
  canvas.TextOut(0, 0, text);
}

}  // namespace velquor
