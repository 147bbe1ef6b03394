// The application object of the form library: the title, the message loop with its idle
// processing, whether the application is active, and the catch point that shows an error in
// the default error box. Components that need the loop's idle time (the frame timer) register
// as clients.
#pragma once

#include <string>
#include <vector>

#include "base/status.h"
#include "platform/platform.h"

namespace velquor::forms {

class ApplicationClient {
 public:
  virtual ~ApplicationClient() = default;
  // Called whenever the message queue is empty. The loop then sleeps until the next message or
  // until *wake_within milliseconds have passed; a client that must run again sooner lowers it,
  // to 0 for more idle time at once. It starts at platform::kWaitForever. An error returned
  // here is shown in the default error box and the loop carries on.
  virtual Status OnIdle(uint32_t* wake_within) = 0;
  virtual void OnActivate() = 0;
};

class TApplication {
 public:
  explicit TApplication(platform::Host& host);

  platform::Host& Host() { return host_; }
  const std::string& Title() const { return title_; }
  // Also hands the title to the host, which shows it where the system shows the program's name.
  void SetTitle(std::string title);

  bool Active() const { return active_; }
  // The native window reports activation changes here; becoming active tells every client.
  void SetActive(bool active);

  void AddClient(ApplicationClient* client);
  void RemoveClient(ApplicationClient* client);

  // Runs the message loop until Terminate is called.
  void Run();
  // One step of the loop: handles one message or, with the queue empty, does idle processing
  // and then sleeps until the next message or the moment a client asked to run again.
  void HandleMessage();
  void Idle();
  // Dispatches every pending message, without idle processing.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The default error box: the message, with the title as caption; also written to standard
  // error so that a run without a screen shows it.
  void ShowException(const Status& error);

 private:
  platform::Host& host_;
  std::string title_;
  bool active_ = true;
  bool terminated_ = false;
  std::vector<ApplicationClient*> clients_;
};

}  // namespace velquor::forms
