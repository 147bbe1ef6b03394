/*
 * Runs the message loop: a step handles one message or, with none pending, offers the clients idle
 * time and then sleeps for the shortest wait they left. Terminate only posts a quit; the loop ends
 * once HandleMessage or ProcessMessages takes it from the queue.
 */
#include "forms/application.h"

#include <algorithm>
#include <cstdio>

namespace velquor::forms {

TApplication::TApplication(platform::Host& host) : host_(host) {}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  host_.SetTitle(title_);
}

void TApplication::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active) return;
  // Clients must not be added or removed from OnActivate, since that would invalidate this loop's
  // iterators.
  for (ApplicationClient* client : clients_) client->OnActivate();
}

void TApplication::AddClient(ApplicationClient* client) {
  clients_.push_back(client);
}

void TApplication::RemoveClient(ApplicationClient* client) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void TApplication::Run() {
  while (!terminated_) HandleMessage();
}

void TApplication::HandleMessage() {
  bool quit = false;
  if (host_.ProcessMessage(&quit)) {
    if (quit) terminated_ = true;
    return;
  }
  Idle();
}

void TApplication::Idle() {
  // One value passes through all the calls, each client only lowering it: requests of 40 and 15
  // give a sleep of 15.
  uint32_t wake_within = platform::kWaitForever;
  // By index, and without a copy of the list: idle processing runs on every tick and must not
  // allocate. A client that removes itself while called shortens the list.
  for (size_t index = 0; index < clients_.size(); ++index) {
    const Status status = clients_[index]->OnIdle(&wake_within);
    if (!status.ok()) ShowException(status);
  }
  // A client may have taken the quit through ProcessMessages, so sleeping here could delay the
  // exit.
  if (wake_within != 0 && !terminated_) host_.WaitMessage(wake_within);
}

void TApplication::ProcessMessages() {
  bool quit = false;
  while (!terminated_ && host_.ProcessMessage(&quit)) {
    if (quit) terminated_ = true;
  }
}

void TApplication::Terminate() {
  if (terminated_) return;
  host_.PostQuit();
}

void TApplication::ShowException(const Status& error) {
  const std::string line = title_ + ": " + error.message() + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  host_.ShowErrorBox(title_, error.message());
}

}  // namespace velquor::forms
