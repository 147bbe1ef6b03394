#include "first_letter.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

namespace velquor::iconmaker {
namespace {

// How far the dark rim reaches from a letter's face: the outline and the extrusion of our logo
// (1 and 3 pixels).
constexpr int kRimWidth = 4;

// The intro shows a colour as black, and so transparent, when RGB565 turns it into zero.
bool IsTransparent(uint32_t colour) {
  return ((colour >> 16) & 0xFF) < 8 && ((colour >> 8) & 0xFF) < 4 && (colour & 0xFF) < 8;
}

int Luminance(uint32_t colour) {
  return 299 * static_cast<int>((colour >> 16) & 0xFF) +
         587 * static_cast<int>((colour >> 8) & 0xFF) + 114 * static_cast<int>(colour & 0xFF);
}

// The colours darker than every face colour: the two darkest the logo shows.
std::set<uint32_t> RimColours(const dx::Picture& logo) {
  std::set<std::pair<int, uint32_t>> shades;
  for (uint32_t colour : logo.pixels) {
    if (!IsTransparent(colour)) shades.insert({Luminance(colour), colour});
  }
  std::set<uint32_t> rim;
  for (auto shade = shades.begin(); shade != shades.end() && rim.size() < 2; ++shade) {
    rim.insert(shade->second);
  }
  return rim;
}

}  // namespace

Status FindFirstLetter(const dx::Picture& logo, Letter* letter) {
  const int width = logo.width, height = logo.height;
  const std::set<uint32_t> rim = RimColours(logo);
  const auto at = [&](int x, int y) { return static_cast<size_t>(y) * width + x; };
  const auto is_face = [&](int x, int y) {
    const uint32_t colour = logo.pixels[at(x, y)];
    return !IsTransparent(colour) && rim.count(colour) == 0;
  };
  // The leftmost face pixel, topmost among equals.
  int start = -1;
  for (int x = 0; x < width && start < 0; ++x) {
    for (int y = 0; y < height && start < 0; ++y) {
      if (is_face(x, y)) start = static_cast<int>(at(x, y));
    }
  }
  if (start < 0) return Status::Error("the logo has no letter to draw the icon from");

  // The face that holds it, four pixels connected.
  std::vector<bool> face(logo.pixels.size(), false);
  std::vector<int> pending = {start};
  face[static_cast<size_t>(start)] = true;
  while (!pending.empty()) {
    const int x = pending.back() % width, y = pending.back() / width;
    pending.pop_back();
    const std::pair<int, int> steps[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : steps) {
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      if (face[at(nx, ny)] || !is_face(nx, ny)) continue;
      face[at(nx, ny)] = true;
      pending.push_back(static_cast<int>(at(nx, ny)));
    }
  }

  // With the rim that grows from that face, one pixel a step (diagonals too), as far as the rim
  // reaches.
  std::vector<bool> inside = face;
  for (int step = 0; step < kRimWidth; ++step) {
    std::vector<bool> grown = inside;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (inside[at(x, y)] || rim.count(logo.pixels[at(x, y)]) == 0) continue;
        for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
          for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
            if (inside[at(nx, ny)]) grown[at(x, y)] = true;
          }
        }
      }
    }
    inside = std::move(grown);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!face[at(x, y)]) continue;
      for (int ry = std::max(0, y - kRimWidth); ry <= std::min(height - 1, y + kRimWidth); ++ry) {
        for (int rx = std::max(0, x - kRimWidth); rx <= std::min(width - 1, x + kRimWidth); ++rx) {
          if (rim.count(logo.pixels[at(rx, ry)]) != 0) inside[at(rx, ry)] = true;
        }
      }
    }
  }
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!inside[at(x, y)]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  letter->left = left;
  letter->top = top;
  letter->width = right - left + 1;
  letter->height = bottom - top + 1;
  letter->inside.assign(static_cast<size_t>(letter->width) * letter->height, false);
  for (int y = 0; y < letter->height; ++y) {
    for (int x = 0; x < letter->width; ++x) {
      letter->inside[static_cast<size_t>(y) * letter->width + x] = inside[at(left + x, top + y)];
    }
  }
  return Status();
}

std::vector<uint32_t> LetterColours(const dx::Picture& logo, const Letter& letter) {
  std::set<uint32_t> colours;
  for (int y = 0; y < letter.height; ++y) {
    for (int x = 0; x < letter.width; ++x) {
      if (!letter.inside[static_cast<size_t>(y) * letter.width + x]) continue;
      colours.insert(
          logo.pixels[static_cast<size_t>(letter.top + y) * logo.width + letter.left + x]);
    }
  }
  return {colours.begin(), colours.end()};
}

}  // namespace velquor::iconmaker
