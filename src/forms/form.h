// The main window base of the form library: a native window with caption, client size and
// border style, and the events a form handles (creation, destruction, key-down). Components that
// live on the window (the display) are told when its native window is shown and destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/status.h"
#include "forms/application.h"
#include "platform/platform.h"

namespace velquor::forms {

class WindowClient {
 public:
  virtual ~WindowClient() = default;
  virtual void OnWindowShown() = 0;
  virtual void OnWindowDestroyed() = 0;
};

class TForm : public platform::WindowListener {
 public:
  TForm(TApplication& application, std::string caption, int client_width, int client_height,
        platform::BorderStyle border_style);
  ~TForm() override;

  // Makes the native window and runs the creation handler; an error it returns is shown in the
  // default error box and the window is still created.
  void Create();
  // Shows the window (centred, the first time).
  void Show();
  // Closing the main window ends the application's message loop.
  void Close();
  // Runs the destruction handler, then destroys the native window.
  void Destroy();

  void SetBorderStyle(platform::BorderStyle style);
  platform::BorderStyle BorderStyle() const { return border_style_; }
  const std::string& Caption() const { return caption_; }
  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  platform::Window* Window() { return window_.get(); }
  TApplication& Application() { return application_; }

  void AddWindowClient(WindowClient* client) { window_clients_.push_back(client); }

  void OnKeyDown(uint16_t virtual_key) override;
  void OnActivate(bool active) override;
  void OnCloseRequest() override;

 protected:
  virtual Status FormCreate() = 0;
  virtual void FormDestroy() = 0;
  // The key is passed by reference as the form library does; modifiers are not passed.
  virtual void FormKeyDown(uint16_t& key) = 0;

 private:
  TApplication& application_;
  std::string caption_;
  int client_width_;
  int client_height_;
  platform::BorderStyle border_style_;
  std::unique_ptr<platform::Window> window_;
  std::vector<WindowClient*> window_clients_;
};

}  // namespace velquor::forms
