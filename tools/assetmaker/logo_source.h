// The logo's editable source: the letter shapes drawn at low resolution, one character per
// block of `cell` x `cell` pixels, plus the few numbers that set the look (italic lean, bevel
// width, outline, extrusion) and the 15 shades the logo is painted with, darkest first.
// Blocks are '#' (full), '.' (empty) or a half block cut along its diagonal, named after where
// its filled corner sits on a numeric keypad: '7' top left, '9' top right, '1' bottom left,
// '3' bottom right. Half blocks give the letters their slanted strokes and cut corners.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "indexed_picture.h"
#include "source_text.h"

namespace velquor::assetmaker {

inline constexpr int kLogoShades = 15;

struct LogoSource {
  int cell = 0;          // pixels per block of the art
  int lean_percent = 0;  // pixels the letters lean right per 100 pixels of height
  int bevel = 0;         // width of the lit and shaded rim, in pixels
  int outline = 0;       // dark outline around the letters, in pixels
  int extrusion = 0;     // depth of the block the letters stand on, down and right, in pixels
  std::array<Rgb, kLogoShades> shades{};  // darkest first
  std::vector<std::string> art;           // rows of blocks, all the same width

  // Whether the point (u, v), in blocks from the art's top-left corner, lies in a letter.
  bool Covers(double u, double v) const;
};

// Reads the keyword lines ("cell 4", "shade 40 36 88", ...) and the art after the "art" line.
// Refuses, naming the line, any shade that turns into the transparent black of the 16-bit
// screen: such a pixel would punch a hole in the logo.
LogoSource ReadLogoSource(const SourceText& source);

}  // namespace velquor::assetmaker
