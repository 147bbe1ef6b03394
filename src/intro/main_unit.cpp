#include "intro/main_unit.h"

#include <utility>

#include "intro/display_switch.h"
#include "intro/glyph_order.h"
#include "intro/identity.h"
#include "intro/sheet_cutter.h"
#include "platform/platform.h"

namespace velquor {
namespace {

// A tick every 15 ms: about 66.7 frames a second.
constexpr uint32_t kTickMilliseconds = 15;
// The logo's place on the frame, centred across it a little below the middle.
constexpr int32_t kLogoLeft = 11;
constexpr int32_t kLogoTop = 87;
constexpr int32_t kLogoWidth = 298;
constexpr int32_t kLogoHeight = 65;
// The badge's place, in the frame's bottom right-hand corner.
constexpr SpriteRecord kBadgePlace{269, 230, 50, 9, kBadgeItem};
// The font sheet: two rows of 32 glyph cells.
constexpr int kFontSheetRows = 2;
constexpr int kFontSheetColumns = 32;
static_assert(kFontSheetRows * kFontSheetColumns == kGlyphOrder.size());

Status ReadStoredPicture(ByteSequence bytes, dx::Picture* picture) {
  return dx::ReadDib(bytes.first, static_cast<size_t>(bytes.highest_index) + 1, picture);
}

}  // namespace

TfrmMain::TfrmMain(forms::TApplication& application, UnpackedPayloads payloads,
                   system::Services& services)
    : forms::TForm(application, kMainWindowCaption, kFrameWidth, kFrameHeight,
                   platform::BorderStyle::kSingle),
      payloads_(std::move(payloads)),
      dxDraw(this),
      dxTimer(application),
      ImageList(dxDraw),
      BassMod(payloads_.Library(), services),
      scroller_(services) {
  dxDraw.surface_width = kFrameWidth;
  dxDraw.surface_height = kFrameHeight;
  dxDraw.display = dx::DisplaySettings{.width = kFrameWidth,
                                       .height = kFrameHeight,
                                       .bit_count = 16,
                                       .fixed_bit_count = true,
                                       .fixed_ratio = true,
                                       .fixed_size = false};
  dxTimer.SetInterval(kTickMilliseconds);
  dxTimer.SetActiveOnly(true);
  dxTimer.SetOnTimer(this);

  for (const char* name : {"logo", "line", "badge", "font"}) ImageList.Add().name = name;
  ImageList.At(kLineItem)->transparent = false;
  ImageList.At(kBadgeItem)->transparent = false;
}

Status TfrmMain::LoadStoredPictures() {
  Status first_error;
  const auto load = [&](ByteSequence bytes, dx::Picture* picture) {
    const Status status = ReadStoredPicture(bytes, picture);
    if (!status.ok() && first_error.ok()) first_error = status;
    return status.ok();
  };
  dx::Picture picture;
  if (load(payloads_.Logo(), &picture)) ImageList.At(kLogoItem)->SetPicture(picture);
  if (load(payloads_.Badge(), &picture)) ImageList.At(kBadgeItem)->SetPicture(picture);
  load(payloads_.Font(), &dxFont);
  return first_error;
}

Status TfrmMain::FormCreate() {
  // The window is stored with its timer off; kept off here so that no tick can find the records
  // below half made, whatever ran before.
  dxTimer.SetEnabled(false);
  SetSprite(logo_, kLogoLeft, kLogoTop, kLogoWidth, kLogoHeight, kLogoItem);
  // The font sheet cut into one image list item per glyph, which the scroller draws by index.
  VELQUOR_TRY(SliceSheet(dxFont, ImageList, kGlyphWidth, kGlyphHeight, kFontSheetRows,
                         kFontSheetColumns, kFirstGlyphItem, dx::kBlack, true));
  VELQUOR_TRY(scroller_.Build());
  raster_.SetUp(ImageList);
  badge_ = kBadgePlace;
  // Full screen last: the display's initialise makes the drawable forms from the pictures, so
  // every picture must be set by now.
  VELQUOR_TRY(ToggleFullScreen(dxDraw, dxTimer, *this));
  // Handles what the switch queued (activation, the new border) without idle processing, so the
  // first tick comes only once the loop runs.
  Application().ProcessMessages();
  // The switch has enabled the timer already; enabling it here as well keeps the intro running
  // should the switch ever stop doing so.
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
