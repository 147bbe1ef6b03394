// A window listener that writes down what the window tells it, for the tests of the Win32
// window and host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace velquor::win32 {

class RecordingListener : public platform::WindowListener {
 public:
  void OnKeyDown(uint16_t virtual_key) override {
    events.push_back("key " + std::to_string(virtual_key));
  }
  void OnActivate(bool active) override { events.push_back(active ? "active" : "inactive"); }
  void OnCloseRequest() override { events.push_back("close"); }

  std::vector<std::string> events;
};

}  // namespace velquor::win32
