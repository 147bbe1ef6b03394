/*
 * Turns RGB565 frames into 32-bit RGBA through lookup tables and has the page's script paint them
 * onto its picture. Show and ShowText share Put and differ only in the text passed on, where null
 * marks an ordinary frame. The script copies the pixels during the call, so one buffer can be
 * reused.
 */
#include "canvas.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, velquor_canvas_show, (const uint32_t* rgba, int width, int height, const char* text), {
  const picture = Module.picture;
  if (picture.width !== width || picture.height !== height) {
    // Assigning a canvas's size clears it, even to the same value, so this is done only on a
    // change.
    picture.width = width;
    picture.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  picture.getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
  Module.show(text ? UTF8ToString(text) : null);
});

EM_JS(void, velquor_canvas_clear, (), {
  const picture = Module.picture;
  const context = picture.getContext("2d");
  context.fillStyle = "#000";
  context.fillRect(0, 0, picture.width, picture.height);
  Module.show(null);
});
// clang-format on

namespace velquor::web {
namespace {

constexpr uint32_t Widen(uint32_t value, int bits) {
  // For 5 bits, 16 gives 128 | 4 = 132 and 31 gives 248 | 7 = 255.
  return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// A frame's pixel as the canvas stores it: red, green, blue and an opaque alpha, in memory
// order, which a little-endian word (all WebAssembly is) holds from its low byte up.
struct RgbaTable {
  uint32_t red[32], green[64], blue[32];
  constexpr RgbaTable() : red(), green(), blue() {
    for (uint32_t value = 0; value < 32; ++value) {
      // Red alone carries the alpha, so combining one entry from each table gives a complete
      // pixel: 0xF800 becomes 0xFF0000FF.
      red[value] = Widen(value, 5) | 0xFF000000u;
      blue[value] = Widen(value, 5) << 16;
    }
    for (uint32_t value = 0; value < 64; ++value) green[value] = Widen(value, 6) << 8;
  }
};
constexpr RgbaTable kRgba;

}  // namespace

void Canvas::Show(const std::vector<uint16_t>& pixels, int width, int height) {
  Put(pixels, width, height, nullptr);
}

void Canvas::ShowText(const std::vector<uint16_t>& pixels, int width, int height,
                      const char* text) {
  Put(pixels, width, height, text);
}

// The pixels must number at least width x height, as the script reads that many from the buffer.
void Canvas::Put(const std::vector<uint16_t>& pixels, int width, int height, const char* text) {
  rgba_.resize(pixels.size());
  const uint16_t* in = pixels.data();
  uint32_t* out = rgba_.data();
  for (size_t i = 0, count = pixels.size(); i < count; ++i) {
    const uint32_t pixel = in[i];
    out[i] = kRgba.red[pixel >> 11] | kRgba.green[(pixel >> 5) & 0x3F] | kRgba.blue[pixel & 0x1F];
  }
  velquor_canvas_show(rgba_.data(), width, height, text);
}

void Canvas::Clear() {
  velquor_canvas_clear();
}

}  // namespace velquor::web
