// The DirectDraw 7 device with Wine's DirectDraw, in a Wine desktop of 640x480 on an X server:
// full screen at 320x240x16, frames shown at the client area's top-left, the desktop's mode
// given back, and a windowed display on the 32-bit desktop, where frames are converted.
#include "direct_draw_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "recording_listener.h"

namespace velquor::win32 {
namespace {

using platform::BorderStyle;
using platform::ScreenMode;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class DirectDrawDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = Win32Window::Create("velquor device test", kWidth, kHeight, &listener_, nullptr);
    ASSERT_NE(window_, nullptr);
    std::string failure;
    device_ = DirectDrawDevice::Create(*window_, &failure);
    ASSERT_NE(device_, nullptr) << failure;
  }

  // A frame black everywhere but for a white top-left pixel and a bar-coloured second row.
  static std::vector<uint16_t> TestFrame(int width, int height) {
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height, 0);
    frame[0] = 0xFFFF;
    std::fill(frame.begin() + width, frame.begin() + 2 * width, 0x01CF);
    return frame;
  }

  // Reads a pixel of the visible screen through a DirectDraw object of the test's own, as
  // 0xRRGGBB, whatever the screen's format.
  static uint32_t ScreenPixel(int x, int y) {
    IDirectDraw7* draw = nullptr;
    if (DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&draw), IID_IDirectDraw7, nullptr) !=
        DD_OK) {
      return 0xDEAD;
    }
    draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7* primary = nullptr;
    uint32_t colour = 0xDEAD;
    if (draw->CreateSurface(&description, &primary, nullptr) == DD_OK) {
      DDSURFACEDESC2 locked{};
      locked.dwSize = sizeof locked;
      if (primary->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) == DD_OK) {
        const DDPIXELFORMAT& format = locked.ddpfPixelFormat;
        const int bytes = static_cast<int>(format.dwRGBBitCount / 8);
        const uint8_t* at =
            static_cast<const uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * bytes;
        uint32_t pixel = 0;
        for (int byte = 0; byte < bytes; ++byte)
          pixel |= static_cast<uint32_t>(at[byte]) << (8 * byte);
        primary->Unlock(nullptr);
        colour = Channel(pixel, format.dwRBitMask) << 16 | Channel(pixel, format.dwGBitMask) << 8 |
                 Channel(pixel, format.dwBBitMask);
      }
      primary->Release();
    }
    draw->Release();
    return colour;
  }

  // One channel widened to 8 bits the way the converter widens it.
  static uint32_t Channel(uint32_t pixel, uint32_t mask) {
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int width = 0;
    while ((mask >> (shift + width)) & 1) ++width;
    uint32_t value = (pixel & mask) >> shift;
    uint32_t widened = value << (8 - width);
    return widened | (widened >> width);
  }

  RecordingListener listener_;
  std::unique_ptr<Win32Window> window_;
  std::unique_ptr<platform::Display> device_;
  // What the device said when a step failed.
  std::string failure_;
};

TEST_F(DirectDrawDeviceTest, FullScreenShowsFramesAtTheTopLeftAndGivesTheModeBack) {
  const int desktop_width = GetSystemMetrics(SM_CXSCREEN);
  window_->SetBorderStyle(BorderStyle::kNone);
  ASSERT_TRUE(device_->TakeScreen(true, &failure_));
  POINT origin{0, 0};
  ClientToScreen(window_->handle(), &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);

  const std::vector<ScreenMode> modes = device_->ListModes();
  EXPECT_NE(std::find(modes.begin(), modes.end(), ScreenMode{320, 240, 16}), modes.end());
  ASSERT_TRUE(device_->SetMode({320, 240, 16}));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  ASSERT_TRUE(device_->PrepareFrames(kWidth, kHeight, &failure_)) << failure_;
  window_->Show();
  EXPECT_FALSE(device_->ScreenTaken());

  std::vector<uint16_t> frame = TestFrame(kWidth, kHeight);
  device_->WaitForRefresh();
  device_->Present(frame.data(), kWidth, kHeight, kWidth);
  EXPECT_EQ(ScreenPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(1, 0), 0x000000u);
  EXPECT_EQ(ScreenPixel(5, 1), 0x00387Bu);
  EXPECT_TRUE(device_->RecoverScreen());
  EXPECT_EQ(ScreenPixel(0, 0), 0x000000u) << "restored surfaces are cleared to black";

  device_.reset();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop_width);
}

// Another program changes the display mode while the intro is in front (here the test itself,
// as another program would): the surfaces are lost, and restoring them sets the device's own
// mode again, so frames show as before, with no switch away: after a change of size, whose
// surfaces cannot be restored, and after a change of depth only, whose surfaces can, in the
// wrong format. A change to the device's own mode loses the surfaces too, and they come back in
// it. (The switch test under Wine also changes to
// a palette mode, with the whole program.)
TEST_F(DirectDrawDeviceTest, SurfacesComeBackInTheOwnModeAfterAnotherProgramChangesIt) {
  window_->SetBorderStyle(BorderStyle::kNone);
  ASSERT_TRUE(device_->TakeScreen(true, &failure_));
  ASSERT_TRUE(device_->SetMode({320, 240, 16}));
  ASSERT_TRUE(device_->PrepareFrames(kWidth, kHeight, &failure_)) << failure_;
  window_->Show();
  std::vector<uint16_t> frame = TestFrame(kWidth, kHeight);

  for (const ScreenMode& other :
       {ScreenMode{640, 480, 32}, ScreenMode{320, 240, 32}, ScreenMode{320, 240, 16}}) {
    SCOPED_TRACE(testing::Message()
                 << other.width << "x" << other.height << "x" << other.bits_per_pixel);
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(other.width);
    mode.dmPelsHeight = static_cast<DWORD>(other.height);
    mode.dmBitsPerPel = static_cast<DWORD>(other.bits_per_pixel);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(device_->ScreenTaken());
    ASSERT_TRUE(device_->RecoverScreen());
    EXPECT_FALSE(device_->ScreenTaken());
    DEVMODEA now{};
    now.dmSize = sizeof now;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now));
    EXPECT_EQ(now.dmPelsWidth, 320u);
    EXPECT_EQ(now.dmPelsHeight, 240u);
    EXPECT_EQ(now.dmBitsPerPel, 16u);
    device_->Present(frame.data(), kWidth, kHeight, kWidth);
    EXPECT_EQ(ScreenPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(5, 1), 0x00387Bu);
  }
}

TEST_F(DirectDrawDeviceTest, WindowedFramesAreConvertedToTheDesktopsFormat) {
  window_->SetBorderStyle(BorderStyle::kDialog);
  ASSERT_TRUE(device_->TakeScreen(false, &failure_));
  ASSERT_TRUE(device_->PrepareFrames(kWidth, kHeight, &failure_)) << failure_;
  window_->Show();

  std::vector<uint16_t> frame = TestFrame(kWidth, kHeight);
  device_->Present(frame.data(), kWidth, kHeight, kWidth);
  POINT origin{0, 0};
  ClientToScreen(window_->handle(), &origin);
  EXPECT_EQ(ScreenPixel(origin.x, origin.y), 0xFFFFFFu);
  EXPECT_EQ(ScreenPixel(origin.x + 5, origin.y + 1), 0x00387Bu);
}

TEST_F(DirectDrawDeviceTest, OddFramesAreClippedOrIgnoredQuietly) {
  // Before any surface exists, presenting and restoring do nothing.
  std::vector<uint16_t> frame = TestFrame(kWidth * 2, kHeight * 2);
  device_->Present(frame.data(), kWidth, kHeight, kWidth);
  EXPECT_FALSE(device_->RecoverScreen());
  EXPECT_FALSE(device_->ScreenTaken());

  ASSERT_TRUE(device_->TakeScreen(false, &failure_));
  ASSERT_TRUE(device_->PrepareFrames(kWidth, kHeight, &failure_)) << failure_;
  window_->Show();
  // Larger than the surfaces: only their part is shown.
  device_->Present(frame.data(), kWidth * 2, kHeight * 2, kWidth * 2);
  device_->Present(frame.data(), 0, 0, kWidth);
  device_->Present(frame.data(), -1, kHeight, kWidth);
  POINT origin{0, 0};
  ClientToScreen(window_->handle(), &origin);
  EXPECT_EQ(ScreenPixel(origin.x, origin.y), 0xFFFFFFu);
}

TEST_F(DirectDrawDeviceTest, SurfacesOfNoSizeCannotBeMade) {
  ASSERT_TRUE(device_->TakeScreen(false, &failure_));
  EXPECT_FALSE(device_->PrepareFrames(0, 0, &failure_));
  // The Windows program's own words for it.
  EXPECT_EQ(failure_, "Surface cannot be made");
  EXPECT_FALSE(device_->ScreenTaken());
}

}  // namespace
}  // namespace velquor::win32
