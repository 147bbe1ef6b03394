// The intro's frame composed with SDL2's own software surfaces instead of ours: the peer the
// composition is measured against. It draws what the frame loop draws, from the same pictures
// and wave tables: a clear, 321 filled rectangles for the raster columns, the colour-keyed logo,
// 80 colour-keyed glyphs bouncing about the middle row, the opaque badge, and then a copy of the
// whole frame onto a second surface, as the frame loop copies its frame to the back surface.
// Software surfaces need no SDL initialisation.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "intro/main_unit.h"
#include "intro/wave_tables.h"

namespace velquor::bench {

class SdlFrame {
 public:
  // Makes the surfaces from the pictures of the running intro's image list and takes the logo's
  // and the badge's places and the scroll text's glyphs from its records.
  explicit SdlFrame(const TfrmMain& intro);

  // Empty when every surface could be made; otherwise SDL's reason.
  const std::string& Error() const { return error_; }
  // One frame, then its copy.
  void Draw();

 private:
  struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
  struct Placed {
    const SDL_Surface* surface;
    int x;
    int y;
  };

  Surface MakeFrameSurface();
  // The drawable form of image list item `index`, keyed on its transparent colour when the item
  // is transparent; null (with the error set) when the item has no picture or SDL refuses.
  Surface MakeItemSurface(const TfrmMain& intro, int index);
  void Blit(const SDL_Surface& source, int x, int y);
  void DrawRasterColumns(int32_t phase);
  void DrawScroller(int32_t phase);

  std::string error_;
  Surface frame_;
  Surface copy_;
  Surface logo_;
  Surface badge_;
  // One surface per glyph item, indexed from the first glyph item.
  std::vector<Surface> glyphs_;
  // The glyph surface of each character of the scroll text, in order.
  std::vector<const SDL_Surface*> text_glyphs_;
  Placed logo_place_{};
  Placed badge_place_{};
  uint32_t line_colour_ = 0;
  WavePhase phase_;
  int32_t window_start_ = 0;
  int32_t step_counter_ = 0;
};

}  // namespace velquor::bench
