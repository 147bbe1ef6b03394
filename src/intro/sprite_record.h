// A sprite record places one picture of the image list on the frame: where, how large the
// destination is (read by the raster wave only) and which item to draw. The logo, the badge,
// the raster columns and the glyph cells are all sprite records.
#pragma once

#include <cstdint>

namespace velquor {

struct SpriteRecord {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t image_index = 0;
};

inline void SetSprite(SpriteRecord& record, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t image_index) {
  record = SpriteRecord{x, y, width, height, image_index};
}

}  // namespace velquor
