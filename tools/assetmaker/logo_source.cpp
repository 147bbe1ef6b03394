/*
 * Turns the lines of the logo's text into a filled LogoSource, and answers whether a point of the
 * letter grid is solid. ReadLogoSource makes one pass: up to the "art" line each line is a keyword
 * with its value, and after it each line is a row of blocks, so settings and shades must come
 * first. The first mistake ends the pass with an InputError, while missing settings, shades or art
 * are noticed only after the last line.
 */
#include "logo_source.h"

#include <cmath>
#include <sstream>

namespace velquor::assetmaker {
namespace {

// Keep in step with the cases of LogoSource::Covers: a character without a case there counts as
// empty, which is how '.' works.
constexpr std::string_view kBlocks = ".#7913";

// The screen packs colours to 16 bits by dropping low bits (5 red, 6 green, 5 blue); all that
// become 0 are the colour key, drawn as transparent.
bool TurnsTransparent(const Rgb& colour) {
  // Five bits keep the value >> 3 and six bits keep it >> 2, so 7 3 7 packs to 0, while 0 4 0
  // still leaves a green bit set.
  return colour.red < 8 && colour.green < 4 && colour.blue < 8;
}

Rgb ParseShade(const SourceText& source, const SourceLine& line, const std::string& rest) {
  std::istringstream fields(rest);
  std::string red, green, blue, extra;
  fields >> red >> green >> blue;
  // With fewer than three numbers blue stays empty, and a fourth one lands in extra.
  if (blue.empty() || (fields >> extra)) {
    throw source.ErrorAt(line, "a shade is three numbers, red green blue, e.g. \"shade 40 36 88\"");
  }
  Rgb colour;
  colour.red = ParseInteger(source, line, red, 0, 255, "red");
  colour.green = ParseInteger(source, line, green, 0, 255, "green");
  colour.blue = ParseInteger(source, line, blue, 0, 255, "blue");
  if (TurnsTransparent(colour)) {
    throw source.ErrorAt(line, "shade " + rest +
                                   " is so dark that the 16-bit screen shows it as the "
                                   "transparent black; make it at least about 32 32 48");
  }
  return colour;
}

}  // namespace

bool LogoSource::Covers(double u, double v) const {
  // Without this test a coordinate of -0.5 would truncate to block 0 and count as inside the art.
  if (u < 0 || v < 0) return false;
  const size_t row = static_cast<size_t>(v);
  const size_t column = static_cast<size_t>(u);
  if (row >= art.size() || column >= art[row].size()) return false;
  // Position within the block, from 0 up to but not including 1, with y growing downward. In a '7'
  // the point (0.25, 0.5) sums to 0.75 and is filled, while (0.75, 0.5) sums to 1.25 and is not. A
  // point exactly on the diagonal is outside either half.
  const double x = u - std::floor(u);
  const double y = v - std::floor(v);
  switch (art[row][column]) {
    case '#':
      return true;
    case '7':
      return x + y < 1;
    case '9':
      return y < x;
    case '1':
      return x < y;
    case '3':
      return x + y > 1;
    default:
      return false;
  }
}

LogoSource ReadLogoSource(const SourceText& source) {
  LogoSource logo;
  int shades = 0;
  bool in_art = false;
  // Zero is a legal value for every setting but cell, so the stored numbers cannot tell a missing
  // setting from a given one.
  bool seen_cell = false, seen_lean = false, seen_bevel = false, seen_outline = false,
       seen_extrusion = false;
  for (const SourceLine& line : source.lines()) {
    if (in_art) {
      if (!logo.art.empty() && line.text.size() != logo.art[0].size()) {
        throw source.ErrorAt(line, "art row is " + std::to_string(line.text.size()) +
                                       " blocks wide; the first row is " +
                                       std::to_string(logo.art[0].size()));
      }
      const size_t bad = line.text.find_first_not_of(kBlocks);
      if (bad != std::string::npos) {
        throw source.ErrorAt(
            line, "column " + std::to_string(bad + 1) + ": '" + std::string(1, line.text[bad]) +
                      "' is not a block (use one of \"" + std::string(kBlocks) + "\")");
      }
      logo.art.push_back(line.text);
      continue;
    }
    std::string word, rest;
    SplitKeyword(line.text, &word, &rest);
    auto setting = [&](bool* seen, int* value, int lowest, int highest) {
      if (*seen) throw source.ErrorAt(line, "\"" + word + "\" is given twice");
      *seen = true;
      *value = ParseInteger(source, line, rest, lowest, highest, word);
    };
    if (word == "cell") {
      setting(&seen_cell, &logo.cell, 1, 16);
    } else if (word == "lean") {
      setting(&seen_lean, &logo.lean_percent, 0, 100);
    } else if (word == "bevel") {
      setting(&seen_bevel, &logo.bevel, 0, 16);
    } else if (word == "outline") {
      setting(&seen_outline, &logo.outline, 0, 8);
    } else if (word == "extrusion") {
      setting(&seen_extrusion, &logo.extrusion, 0, 8);
    } else if (word == "shade") {
      // Tested before storing, because shades is also the index of the next free slot and a 16th
      // shade would land past the array's end.
      if (shades == kLogoShades) {
        throw source.ErrorAt(line, "more than " + std::to_string(kLogoShades) + " shades");
      }
      logo.shades[shades++] = ParseShade(source, line, rest);
    } else if (word == "art" && rest.empty()) {
      in_art = true;
    } else {
      throw source.ErrorAt(line, "unknown line \"" + line.text +
                                     "\" (expected cell, lean, bevel, outline, extrusion, "
                                     "shade or art)");
    }
  }
  if (!seen_cell || !seen_lean || !seen_bevel || !seen_outline || !seen_extrusion) {
    throw source.Error("cell, lean, bevel, outline and extrusion must all be given");
  }
  if (shades != kLogoShades) {
    throw source.Error("the logo needs " + std::to_string(kLogoShades) + " shades, found " +
                       std::to_string(shades));
  }
  if (logo.art.empty()) throw source.Error("no art: the letter shapes follow a line \"art\"");
  return logo;
}

}  // namespace velquor::assetmaker
