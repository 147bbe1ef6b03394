/*
 * Takes the display device and the back frame through their life. Initialize opens the device,
 * takes the screen, sets the mode and sizes the frame, then notifies the clients; Finalize undoes
 * this and may be called twice. Flip presents the frame only after CanDraw agrees, which also
 * tries to recover a screen that was taken away.
 */
#include "dx/dxdraw.h"

namespace velquor::dx {
TDXDraw::TDXDraw(forms::TForm* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->AddWindowClient(this);
}

TDXDraw::~TDXDraw() {
  Finalize();
}

void TDXDraw::SetPointerHidden(bool hidden) {
  if (owner_ != nullptr && owner_->Window() != nullptr) owner_->Window()->SetPointerHidden(hidden);
}

Status TDXDraw::Initialize() {
  // Set before anything can fail, so OnWindowShown does not repeat an explicit call, even an
  // unsuccessful one.
  initialize_requested_ = true;
  Finalize();
  if (owner_ == nullptr || owner_->Window() == nullptr) return Status::Error("Form not found");
  busy_ = true;
  // Inside a lambda, an early return, even one hidden in VELQUOR_TRY, still comes back here to
  // clear busy_ and clean up.
  Status status = [&]() -> Status {
    // The backend words its own failures: the user reads them as its system would put them.
    std::string failure;
    device_ = owner_->Application().Host().OpenDisplay(*owner_->Window(), &failure);
    if (device_ == nullptr) return Status::Error(failure);
    const bool full_screen = (options & doFullScreen) != 0;
    if (!device_->TakeScreen(full_screen, &failure)) return Status::Error(failure);
    if (full_screen) VELQUOR_TRY(SetScreenMode());
    if (!device_->PrepareFrames(surface_width, surface_height, &failure)) {
      return Status::Error(failure);
    }
    return back_.SetSize(surface_width, surface_height);
  }();
  busy_ = false;
  if (!status.ok()) {
    Finalize();
    return status;
  }
  initialized_ = true;
  // Every client hears of the new display before the first is asked to restore.
  for (DisplayClient* client : clients_) client->OnDisplayInitialize();
  for (DisplayClient* client : clients_) VELQUOR_TRY(client->OnDisplayRestore());
  return Status();
}

Status TDXDraw::SetScreenMode() {
  const platform::ScreenMode wanted = display.Mode();
  if (device_->SetMode(wanted)) {
    current_mode_ = wanted;
    return Status();
  }
  // With the default settings, a listed 800x600 at 8 bits is tried before the smaller 720x480,
  // because it keeps the 4:3 ratio.
  for (const platform::ScreenMode& mode : FallbackModes(device_->ListModes(), display)) {
    if (device_->SetMode(mode)) {
      current_mode_ = mode;
      return Status();
    }
  }
  return Status::Errorf("Display mode cannot be changed (%dx%d %dbit)", wanted.width, wanted.height,
                        wanted.bits_per_pixel);
}

void TDXDraw::Finalize() {
  if (initialized_) {
    // Clients are told while the device and the frame still exist.
    for (DisplayClient* client : clients_) client->OnDisplayFinalize();
  }
  initialized_ = false;
  back_.Release();
  // Releasing the device ends the exclusive use of the screen and gives the desktop its mode.
  device_.reset();
  current_mode_ = {};
}

bool TDXDraw::RestoreSurfaces() {
  if (!device_->RecoverScreen()) return false;
  back_.Fill(0);
  for (DisplayClient* client : clients_) {
    if (!client->OnDisplayRestore().ok()) return false;
  }
  return true;
}

bool TDXDraw::CanDraw() {
  // This test comes first because initialized_ guarantees the device used below.
  if (!initialized_ || busy_ || back_.Empty()) return false;
  if (device_->ScreenTaken()) return RestoreSurfaces();
  return true;
}

void TDXDraw::Flip() {
  if (!CanDraw()) return;
  if (options & doWaitVBlank) device_->WaitForRefresh();
  device_->Present(back_.Row(0), back_.Width(), back_.Height(), back_.Width());
}

void TDXDraw::OnWindowShown() {
  if (!auto_initialize || initialize_requested_) return;
  const Status status = Initialize();
  if (!status.ok()) owner_->Application().ShowException(status);
}

void TDXDraw::OnWindowDestroyed() {
  Finalize();
}

}  // namespace velquor::dx
