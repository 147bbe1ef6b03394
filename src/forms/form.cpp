/*
 * Ties a native window to the application's life. Create makes the window with this form as its
 * listener, so keys, activation and close requests come back through the On... methods. A null
 * window_ means not yet made or already destroyed, and Show and Destroy then do nothing.
 */
#include "forms/form.h"

#include <utility>

namespace velquor::forms {

TForm::TForm(TApplication& application, std::string caption, int client_width, int client_height,
             platform::BorderStyle border_style)
    : application_(application),
      caption_(std::move(caption)),
      client_width_(client_width),
      client_height_(client_height),
      border_style_(border_style) {}

TForm::~TForm() = default;

void TForm::Create() {
  window_ = application_.Host().CreateWindow(caption_, client_width_, client_height_, this);
  if (window_ == nullptr) {
    application_.ShowException(Status::Error("The main window cannot be made"));
    application_.Terminate();
    return;
  }
  window_->SetBorderStyle(border_style_);
  const Status status = FormCreate();
  if (!status.ok()) application_.ShowException(status);
}

void TForm::Show() {
  if (window_ == nullptr) return;
  window_->Show();
  for (WindowClient* client : window_clients_) client->OnWindowShown();
}

void TForm::Close() {
  application_.Terminate();
}

void TForm::Destroy() {
  if (window_ == nullptr) return;
  // The handler and then the clients run while the native window still exists; resetting the
  // pointer last also makes a second Destroy harmless.
  FormDestroy();
  for (WindowClient* client : window_clients_) client->OnWindowDestroyed();
  window_.reset();
}

void TForm::SetBorderStyle(platform::BorderStyle style) {
  // Kept even without a window, so that a later Create applies it.
  border_style_ = style;
  if (window_ != nullptr) window_->SetBorderStyle(style);
}

void TForm::OnKeyDown(uint16_t virtual_key) {
  FormKeyDown(virtual_key);
}

void TForm::OnActivate(bool active) {
  application_.SetActive(active);
}

void TForm::OnCloseRequest() {
  Close();
}

}  // namespace velquor::forms
