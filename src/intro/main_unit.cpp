#include "intro/main_unit.h"

#include "intro/glyph_order.h"
#include "intro/halvorn_functions.h"
#include "intro/identity.h"
#include "platform/platform.h"

namespace velquor {
namespace {

Status ReadStoredPicture(ByteSequence bytes, dx::Picture* picture) {
  return dx::ReadDib(bytes.first, static_cast<size_t>(bytes.highest_index) + 1, picture);
}

}  // namespace

TfrmMain::TfrmMain(forms::TApplication& application, ByteSequence music_library,
                   system::Services& services)
    : forms::TForm(application, kMainWindowCaption, kFrameWidth, kFrameHeight,
                   platform::BorderStyle::kSingle),
      dxDraw(this),
      dxTimer(application),
      ImageList(dxDraw),
      BassMod(music_library, services),
      scroller_(services) {
  dxDraw.surface_width = kFrameWidth;
  dxDraw.surface_height = kFrameHeight;
  dxDraw.display = dx::DisplaySettings{kFrameWidth, kFrameHeight, 16, true, true, false};
  dxTimer.SetInterval(15);
  dxTimer.SetActiveOnly(true);
  dxTimer.SetOnTimer(this);

  for (const char* name : {"logo", "line", "badge", "font"}) ImageList.Add().name = name;
  ImageList.At(kLineItem)->transparent = false;
  ImageList.At(kBadgeItem)->transparent = false;
}

Status TfrmMain::LoadStoredPictures(const StoredPictures& pictures) {
  Status first_error;
  const auto load = [&](ByteSequence bytes, dx::Picture* picture) {
    const Status status = ReadStoredPicture(bytes, picture);
    if (!status.ok() && first_error.ok()) first_error = status;
    return status.ok();
  };
  dx::Picture picture;
  if (load(pictures.logo, &picture)) ImageList.At(kLogoItem)->SetPicture(picture);
  if (load(pictures.badge, &picture)) ImageList.At(kBadgeItem)->SetPicture(picture);
  load(pictures.font, &dxFont);
  return first_error;
}

Status TfrmMain::FormCreate() {
  // 1. The timer is stored disabled; this only makes sure.
  dxTimer.SetEnabled(false);
  // 2-3. Double-buffered painting and the 8-bit colour tables have no counterpart here: the
  // display always runs at 16 bits per pixel and paints no controls of its own.
  // 4. The logo, centred.
  SetSprite(logo_, 11, 87, 298, 65, kLogoItem);
  // 5. The glyphs.
  VELQUOR_TRY(SliceSheet(dxFont, ImageList, kGlyphWidth, kGlyphHeight, 2, 32, kFirstGlyphItem,
                         dx::kBlack, true));
  // 6. The scroll text.
  VELQUOR_TRY(scroller_.Build());
  // 7-8. The line picture and the raster columns.
  raster_.SetUp(ImageList);
  // 9. The badge in the bottom-right corner.
  badge_ = SpriteRecord{269, 230, 50, 9, kBadgeItem};
  // 10. Full screen; every picture is set by now, since the display's initialise makes the
  // drawable forms from them.
  VELQUOR_TRY(ToggleFullScreen(dxDraw, dxTimer, *this));
  // 11. Pending messages, without idle processing, so no tick comes yet.
  Application().ProcessMessages();
  // 12. Already enabled by the switch; this only makes sure.
  dxTimer.SetEnabled(true);
  return Status();
}

void TfrmMain::FormKeyDown(uint16_t& key) {
  if (key == platform::kKeyEscape) {
    Close();
  } else if (key == platform::kKeySpace) {
    read_out_shown_ = !read_out_shown_;
  }
}

void TfrmMain::FormDestroy() {
  BassMod.StopModule();
  frame_surface_.Release();
  dxTimer.SetEnabled(false);
}

}  // namespace velquor
