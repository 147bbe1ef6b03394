/*
 * Turns 16-bit frames into blits on the visible screen and recovers when the screen is lost.
 * Create yields a device that owns the library and the DirectDraw interface; TakeScreen must set
 * the cooperative level before surfaces can be made, SetMode may follow it, and PrepareFrames
 * builds the surfaces that Present copies into and blits from. ScreenTaken and RecoverScreen rely
 * on the size and mode those calls left behind, restoring the surfaces in place where possible and
 * otherwise building them again through PrepareFrames.
 */
#include "direct_draw_device.h"

#include <algorithm>

#include "system/services.h"

namespace velquor::win32 {

namespace {

// The interface identifier of IDirectDraw7, spelled out here so that no GUID library is linked.
constexpr GUID kDirectDraw7Interface = {
    0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

// What the user is told when DirectDraw fails, as Windows programs of its time told it.
constexpr const char* kLibraryMissing = "DDraw.dll not loaded";
constexpr const char* kTooOld = "Necessary since DirectX 7";
constexpr const char* kCannotInitialize = "DirectDraw cannot be initialized";
constexpr const char* kNoPrimarySurface = "Primary Surface cannot be made";
constexpr const char* kNoSurface = "Surface cannot be made";

using DirectDrawCreateExFunction = HRESULT(WINAPI*)(GUID*, void**, REFIID, IUnknown*);

template <typename Interface>
void Release(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

void ClearToBlack(IDirectDrawSurface7* surface) {
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  effects.dwFillColor = 0;
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}

HRESULT WINAPI AddMode(DDSURFACEDESC2* description, void* context) {
  static_cast<std::vector<platform::ScreenMode>*>(context)->push_back(
      {static_cast<int>(description->dwWidth), static_cast<int>(description->dwHeight),
       static_cast<int>(description->ddpfPixelFormat.dwRGBBitCount)});
  return DDENUMRET_OK;
}

// Empty for a format that is not RGB or cannot be read. A 16-bit format gives 2 bytes per pixel
// and a 32-bit one 4; an 8-bit one gives 1, which the converter refuses, as it takes 2 to 4.
PixelMasks MasksOf(IDirectDrawSurface7* surface) {
  DDPIXELFORMAT format{};
  format.dwSize = sizeof format;
  if (surface->GetPixelFormat(&format) != DD_OK || !(format.dwFlags & DDPF_RGB)) return {};
  return {static_cast<int>(format.dwRGBBitCount / 8), format.dwRBitMask, format.dwGBitMask,
          format.dwBBitMask};
}

}  // namespace

std::unique_ptr<platform::Display> DirectDrawDevice::Create(Win32Window& window,
                                                            std::string* failure) {
  system::Services& services = system::OperatingSystem();
  void* library = services.OpenLibrary("DDraw.dll", nullptr);
  auto create = reinterpret_cast<DirectDrawCreateExFunction>(
      services.LibraryEntry(library, "DirectDrawCreateEx"));
  if (!create) {
    services.CloseLibrary(library);
    *failure = kLibraryMissing;
    return nullptr;
  }
  IDirectDraw7* draw = nullptr;
  HRESULT result = create(nullptr, reinterpret_cast<void**>(&draw), kDirectDraw7Interface, nullptr);
  if (result != DD_OK || !draw) {
    if (draw) draw->Release();
    services.CloseLibrary(library);
    *failure = result == E_NOINTERFACE ? kTooOld : kCannotInitialize;
    return nullptr;
  }
  // From here the device owns the library and the interface; until now each failure had to give
  // them back itself.
  return std::unique_ptr<platform::Display>(new DirectDrawDevice(window, library, draw));
}

DirectDrawDevice::DirectDrawDevice(Win32Window& window, void* library, IDirectDraw7* draw)
    : window_(window), library_(library), draw_(draw) {}

DirectDrawDevice::~DirectDrawDevice() {
  ReleaseSurfaces();
  // The mode can only be given back while the screen is still ours.
  if (mode_.width != 0) draw_->RestoreDisplayMode();
  if (exclusive_) draw_->SetCooperativeLevel(window_.handle(), DDSCL_NORMAL);
  // The interface's code lives in the library, so it must be released before the library is
  // closed.
  Release(draw_);
  system::OperatingSystem().CloseLibrary(library_);
}

void DirectDrawDevice::ReleaseSurfaces() {
  Release(offscreen_);
  Release(clipper_);
  Release(primary_);
}

bool DirectDrawDevice::TakeScreen(bool full_screen, std::string* failure) {
  DWORD flags = full_screen ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT : DDSCL_NORMAL;
  if (draw_->SetCooperativeLevel(window_.handle(), flags) != DD_OK) {
    *failure = kCannotInitialize;
    return false;
  }
  exclusive_ = full_screen;
  if (full_screen) {
    window_.PlaceClientAtScreenOrigin();
  } else {
    window_.LeaveScreenOrigin();
  }
  return true;
}

std::vector<platform::ScreenMode> DirectDrawDevice::ListModes() {
  std::vector<platform::ScreenMode> modes;
  draw_->EnumDisplayModes(0, nullptr, &modes, AddMode);
  return modes;
}

bool DirectDrawDevice::SetMode(platform::ScreenMode mode) {
  if (draw_->SetDisplayMode(mode.width, mode.height, mode.bits_per_pixel, 0, 0) != DD_OK) {
    return false;
  }
  // Kept only on success, since a width other than 0 tells the destructor to restore the desktop's
  // mode and RemakeSurfaces to set this one again.
  mode_ = mode;
  return true;
}

bool DirectDrawDevice::PrepareFrames(int width, int height, std::string* failure) {
  ReleaseSurfaces();
  // Kept before anything can fail, so that ScreenTaken sees the missing surfaces afterwards and
  // RecoverScreen can try again with the same size.
  width_ = width;
  height_ = height;
  const auto fail = [&](const char* what) {
    ReleaseSurfaces();
    *failure = what;
    return false;
  };
  DDSURFACEDESC2 description{};
  description.dwSize = sizeof description;
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  if (draw_->CreateSurface(&description, &primary_, nullptr) != DD_OK) {
    // The fail helper releases whatever is not null, so a failed call must leave null here.
    primary_ = nullptr;
    return fail(kNoPrimarySurface);
  }
  if (draw_->CreateClipper(0, &clipper_, nullptr) != DD_OK) {
    clipper_ = nullptr;
    return fail(kNoPrimarySurface);
  }
  if (clipper_->SetHWnd(0, window_.handle()) != DD_OK || primary_->SetClipper(clipper_) != DD_OK) {
    return fail(kNoPrimarySurface);
  }

  // With no pixel format asked for, the offscreen surface takes the primary's, so the blit between
  // them has nothing to convert.
  description = {};
  description.dwSize = sizeof description;
  description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  description.dwWidth = static_cast<DWORD>(width);
  description.dwHeight = static_cast<DWORD>(height);
  // Video memory blits fastest; system memory is there on every card.
  for (DWORD memory : {DDSCAPS_VIDEOMEMORY, DDSCAPS_SYSTEMMEMORY}) {
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    if (draw_->CreateSurface(&description, &offscreen_, nullptr) == DD_OK) break;
    offscreen_ = nullptr;
  }
  if (!offscreen_) {
    return fail(kNoSurface);
  }
  // A palette mode cannot take RGB frames: the surface is of no use to the intro.
  converter_ = PixelConverter(MasksOf(offscreen_));
  if (!converter_.IsUsable()) {
    return fail(kNoSurface);
  }
  ClearToBlack(primary_);
  ClearToBlack(offscreen_);
  return true;
}

bool DirectDrawDevice::ScreenTaken() {
  // Surfaces that could not be made again after a mode change count as lost, so that the next
  // frame tries once more.
  return width_ > 0 &&
         (!primary_ || !offscreen_ || primary_->IsLost() != DD_OK || offscreen_->IsLost() != DD_OK);
}

bool DirectDrawDevice::RecoverScreen() {
  if (width_ <= 0) return false;
  // The null tests come first, as Restore needs a surface. An error from Restore other than a
  // wrong mode goes on to the IsLost test at the end, which then reports the failure.
  if (!primary_ || !offscreen_ || primary_->Restore() == DDERR_WRONGMODE ||
      offscreen_->Restore() == DDERR_WRONGMODE || !InOwnMode()) {
    return RemakeSurfaces();
  }
  // Restore brings back the memory, not the picture.
  ClearToBlack(primary_);
  ClearToBlack(offscreen_);
  return primary_->IsLost() == DD_OK && offscreen_->IsLost() == DD_OK;
}

bool DirectDrawDevice::InOwnMode() {
  if (mode_.width == 0) return true;
  // The system's word, not DirectDraw's: DirectDraw may report the mode it set itself.
  DEVMODEA now{};
  now.dmSize = sizeof now;
  // Settings that cannot be read count as another mode, so the surfaces are made anew.
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now)) return false;
  return platform::ScreenMode{static_cast<int>(now.dmPelsWidth), static_cast<int>(now.dmPelsHeight),
                              static_cast<int>(now.dmBitsPerPel)} == mode_;
}

bool DirectDrawDevice::RemakeSurfaces() {
  // Only once the screen is the intro's again: while another program is in front, setting the
  // mode would take the screen from it.
  const HRESULT level = draw_->TestCooperativeLevel();
  // A wrong mode is let through because the steps below mend it; any other error leaves the screen
  // alone.
  if (level != DD_OK && level != DDERR_WRONGMODE) return false;
  if (mode_.width != 0 && !SetMode(mode_)) return false;
  std::string failure;
  return PrepareFrames(width_, height_, &failure);
}

void DirectDrawDevice::WaitForRefresh() {
  draw_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
}

void DirectDrawDevice::Present(const uint16_t* pixels, int width, int height, int pitch) {
  if (!primary_ || !offscreen_) return;
  width = std::min(width, width_);
  height = std::min(height, height_);
  if (width <= 0 || height <= 0) return;

  DDSURFACEDESC2 description{};
  description.dwSize = sizeof description;
  // A lost surface cannot be locked; the frame is then dropped.
  if (offscreen_->Lock(nullptr, &description, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK) {
    return;
  }
  auto* row = static_cast<uint8_t*>(description.lpSurface);
  for (int y = 0; y < height; ++y) {
    converter_.ConvertRow(pixels, width, row);
    // The frame's pitch counts pixels, while lPitch counts bytes and may exceed the row's own
    // length: 640 pixels at 4 bytes fill 2560 bytes, but the next row starts lPitch bytes on.
    pixels += pitch;
    row += description.lPitch;
  }
  // The surface cannot be blitted from while it is locked.
  offscreen_->Unlock(nullptr);

  // The primary surface is addressed in screen coordinates. With the client area at (100, 50), a
  // 640 by 480 frame fills (100, 50) to (740, 530), the same size as its source, so nothing is
  // scaled.
  POINT origin{0, 0};
  ClientToScreen(window_.handle(), &origin);
  RECT target{origin.x, origin.y, origin.x + width, origin.y + height};
  RECT source{0, 0, width, height};
  primary_->Blt(&target, offscreen_, &source, DDBLT_WAIT, nullptr);
}

}  // namespace velquor::win32
