#include "logo.h"

#include <algorithm>
#include <cmath>

#include "logo_source.h"

namespace velquor::assetmaker {
namespace {

constexpr int kSamples = 4;  // per pixel and axis
constexpr int kGridWidth = kLogoWidth * kSamples;
constexpr int kGridHeight = kLogoHeight * kSamples;
constexpr uint8_t kTransparent = 15;

// What each sample of the fine grid shows.
enum class Layer : uint8_t { kEmpty, kOutline, kExtrusion, kLetter };

// A value per sample of the fine grid.
template <typename T>
class Grid {
 public:
  explicit Grid(T fill) : values_(kGridWidth * kGridHeight, fill) {}
  T& at(int x, int y) { return values_[y * kGridWidth + x]; }
  T at(int x, int y) const { return values_[y * kGridWidth + x]; }
  // Out-of-grid samples read as `outside`.
  T get(int x, int y, T outside) const {
    return x < 0 || y < 0 || x >= kGridWidth || y >= kGridHeight ? outside : at(x, y);
  }

 private:
  std::vector<T> values_;
};

// Distance in samples from each sample to the nearest sample where `target` is false (0 where
// it is false); beyond the grid's edge counts as distance `beyond_edge`. Two chamfer passes:
// within a few per cent of the true distance, which is all a bevel a few pixels wide needs.
Grid<float> DistanceToOutside(const Grid<uint8_t>& target, float beyond_edge) {
  constexpr float kStraight = 1.0f;
  constexpr float kDiagonal = 1.41421356f;
  constexpr float kFar = 1e9f;
  Grid<float> distance(0);
  for (int y = 0; y < kGridHeight; ++y) {
    for (int x = 0; x < kGridWidth; ++x) {
      if (!target.at(x, y)) continue;
      float best = kFar;
      best = std::min(best, distance.get(x - 1, y, beyond_edge) + kStraight);
      best = std::min(best, distance.get(x, y - 1, beyond_edge) + kStraight);
      best = std::min(best, distance.get(x - 1, y - 1, beyond_edge) + kDiagonal);
      best = std::min(best, distance.get(x + 1, y - 1, beyond_edge) + kDiagonal);
      distance.at(x, y) = best;
    }
  }
  for (int y = kGridHeight - 1; y >= 0; --y) {
    for (int x = kGridWidth - 1; x >= 0; --x) {
      if (!target.at(x, y)) continue;
      float best = distance.at(x, y);
      best = std::min(best, distance.get(x + 1, y, beyond_edge) + kStraight);
      best = std::min(best, distance.get(x, y + 1, beyond_edge) + kStraight);
      best = std::min(best, distance.get(x + 1, y + 1, beyond_edge) + kDiagonal);
      best = std::min(best, distance.get(x - 1, y + 1, beyond_edge) + kDiagonal);
      distance.at(x, y) = best;
    }
  }
  return distance;
}

// Where the art sits in the picture, in pixels.
struct Placement {
  double left = 0, top = 0;
  double art_width = 0, art_height = 0;
  double lean = 0;  // pixels to the right per pixel upwards
};

Placement Place(const SourceText& source, const LogoSource& logo) {
  Placement place;
  place.art_width = static_cast<double>(logo.art[0].size()) * logo.cell;
  place.art_height = static_cast<double>(logo.art.size()) * logo.cell;
  place.lean = logo.lean_percent / 100.0;
  const double rim = 2.0 * logo.outline + logo.extrusion;
  const double width = place.art_width + place.lean * place.art_height + rim;
  const double height = place.art_height + rim;
  if (width > kLogoWidth || height > kLogoHeight) {
    throw source.Error("the letters with their lean, outline and extrusion take " +
                       std::to_string(static_cast<int>(std::ceil(width))) + " x " +
                       std::to_string(static_cast<int>(std::ceil(height))) +
                       " pixels; the logo is " + std::to_string(kLogoWidth) + " x " +
                       std::to_string(kLogoHeight));
  }
  place.left = std::floor((kLogoWidth - width) / 2) + logo.outline;
  place.top = std::floor((kLogoHeight - height) / 2) + logo.outline;
  return place;
}

Grid<uint8_t> LetterMask(const LogoSource& logo, const Placement& place) {
  Grid<uint8_t> mask(0);
  for (int y = 0; y < kGridHeight; ++y) {
    for (int x = 0; x < kGridWidth; ++x) {
      const double pixel_x = (x + 0.5) / kSamples - place.left;
      const double pixel_y = (y + 0.5) / kSamples - place.top;
      const double unleaned_x = pixel_x - place.lean * (place.art_height - pixel_y);
      mask.at(x, y) = logo.Covers(unleaned_x / logo.cell, pixel_y / logo.cell);
    }
  }
  return mask;
}

// Brightness of a letter sample, 0 (darkest shade) to 1 (brightest): a gradient from the top of
// the letters down, plus the light a bevel facing the top left catches (or the shade it falls
// in when it faces the bottom right).
float LetterBrightness(const Grid<float>& height, int x, int y, double face_position) {
  const float slope_x = (height.get(x + 1, y, 0) - height.get(x - 1, y, 0)) / 2;
  const float slope_y = (height.get(x, y + 1, 0) - height.get(x, y - 1, 0)) / 2;
  // Light from up and to the left, 45 degrees above the picture plane.
  constexpr float kLightX = -0.5f, kLightY = -0.5f, kLightZ = 0.7071f;
  const float length = std::sqrt(slope_x * slope_x + slope_y * slope_y + 1);
  const float lit = (-slope_x * kLightX - slope_y * kLightY + kLightZ) / length;
  const float face = 0.80f - 0.45f * static_cast<float>(face_position);
  return std::clamp(face + 1.1f * (lit - kLightZ), 0.0f, 1.0f);
}

// The letters on the fine grid and what is derived from them.
struct Layers {
  Grid<uint8_t> letters{0};
  Grid<float> height{0};   // of the bevelled rim, in samples
  Grid<float> outside{0};  // distance from the nearest letter sample, in samples
};

Layers MakeLayers(const LogoSource& logo, const Placement& place) {
  Layers layers;
  layers.letters = LetterMask(logo, place);
  // The rim's height rises at 45 degrees from the letter's edge for `bevel` pixels, then stays
  // flat across the face.
  const Grid<float> inside = DistanceToOutside(layers.letters, 0);
  const float bevel_samples = static_cast<float>(logo.bevel * kSamples);
  Grid<uint8_t> background(0);
  for (int y = 0; y < kGridHeight; ++y) {
    for (int x = 0; x < kGridWidth; ++x) {
      layers.height.at(x, y) = std::min(inside.at(x, y), bevel_samples);
      background.at(x, y) = !layers.letters.at(x, y);
    }
  }
  // The picture's edge is not a letter: nothing is outlined there.
  layers.outside = DistanceToOutside(background, kGridWidth + kGridHeight);
  return layers;
}

// The brightness of one sample, or false where the sample is background.
bool SampleBrightness(const Layers& layers, const LogoSource& logo, const Placement& place, int x,
                      int y, float* brightness) {
  constexpr float kOutlineBrightness = 0.0f;
  constexpr float kExtrusionBrightness = 0.12f;
  const float outline_samples = static_cast<float>(logo.outline * kSamples);
  if (layers.letters.at(x, y)) {
    const double face_position =
        std::clamp(((y + 0.5) / kSamples - place.top) / place.art_height, 0.0, 1.0);
    *brightness = LetterBrightness(layers.height, x, y, face_position);
    return true;
  }
  if (layers.outside.at(x, y) <= outline_samples) {
    *brightness = kOutlineBrightness;
    return true;
  }
  // The extruded block: an outlined letter up and to the left within its depth.
  for (int step = 1; step <= logo.extrusion * kSamples; ++step) {
    if (layers.outside.get(x - step, y - step, kGridWidth + kGridHeight) <= outline_samples) {
      *brightness = kExtrusionBrightness;
      return true;
    }
  }
  return false;
}

}  // namespace

IndexedPicture MakeLogo(const SourceText& source) {
  const LogoSource logo = ReadLogoSource(source);
  const Placement place = Place(source, logo);
  const Layers layers = MakeLayers(logo, place);

  IndexedPicture picture;
  picture.width = kLogoWidth;
  picture.height = kLogoHeight;
  picture.bits_per_pixel = 4;
  picture.palette.assign(logo.shades.begin(), logo.shades.end());
  picture.palette.push_back(Rgb{0, 0, 0});
  picture.indices.assign(kLogoWidth * kLogoHeight, kTransparent);

  for (int pixel_y = 0; pixel_y < kLogoHeight; ++pixel_y) {
    for (int pixel_x = 0; pixel_x < kLogoWidth; ++pixel_x) {
      int covered = 0;
      float total = 0;
      for (int sub_y = 0; sub_y < kSamples; ++sub_y) {
        for (int sub_x = 0; sub_x < kSamples; ++sub_x) {
          float brightness = 0;
          if (SampleBrightness(layers, logo, place, pixel_x * kSamples + sub_x,
                               pixel_y * kSamples + sub_y, &brightness)) {
            total += brightness;
            ++covered;
          }
        }
      }
      // A pixel mostly off the letters stays transparent: the screen has no partial
      // transparency, and the dark outline already softens the step to the background.
      if (covered * 2 < kSamples * kSamples) continue;
      const int shade = static_cast<int>(std::lround(total / covered * (kLogoShades - 1)));
      picture.indices[pixel_y * kLogoWidth + pixel_x] =
          static_cast<uint8_t>(std::clamp(shade, 0, kLogoShades - 1));
    }
  }
  return picture;
}

}  // namespace velquor::assetmaker
