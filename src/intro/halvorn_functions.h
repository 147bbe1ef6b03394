// The utility routines the main window shares: the display mode switch, cutting the font sheet
// into image list items, reading the first line of a text file, setting a sprite record, and
// the frame at which the intro starts its music and its pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/status.h"
#include "dx/dib.h"
#include "dx/dxdraw.h"
#include "dx/dxtimer.h"
#include "dx/imagelist.h"
#include "dx/pixel.h"
#include "forms/form.h"
#include "intro/sprite_record.h"
#include "system/services.h"

namespace velquor {

inline constexpr int32_t kStartFrame = 100;
// What the reader gives when the file it was asked for has gone.
inline constexpr const char* kMissingFileLine = "velquor still the number one";

// Switches the display between windowed and full screen: stops the timer, finalises the display,
// changes the border, the pointer and the full-screen option, initialises the display again
// and restarts the timer. An initialisation error leaves the timer stopped and is returned.
Status ToggleFullScreen(dx::TDXDraw& display, dx::TDXTimer& timer, forms::TForm& form);

// Cuts `sheet` into rows x columns cells and stores cell k in the image list item at
// first_index + k, appending one item per cell as it goes (so one more item than cells ends up
// appended, the last without a picture).
Status SliceSheet(const dx::Picture& sheet, dx::TDXImageList& image_list, int cell_width,
                  int cell_height, int rows, int columns, int first_index, dx::Colour key_colour,
                  bool transparent);

// The characters of the file up to the first carriage return or character 26, at most `limit`
// of them; a line feed stays in the line. A path that is not (or no longer) a regular file gives
// kMissingFileLine; a file that cannot be read gives an error naming it and the reason.
Status ReadFirstLine(const std::string& path, size_t limit, std::string* line,
                     system::Services& services = system::OperatingSystem());

void SetSprite(SpriteRecord& record, int32_t x, int32_t y, int32_t width, int32_t height,
               int32_t image_index);

}  // namespace velquor
