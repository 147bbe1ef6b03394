#include "running_intro.h"

#include "intro/main_unit.h"
#include "intro/program.h"

namespace velquor::bench {
namespace {

// The frame timer's own interval: each poll is due for one tick.
constexpr uint32_t kPollInterval = 15;
// Far more polls than reaching the first drawn frame takes; a loop that gets no further ends.
constexpr int kMostPolls = 10 * kStartFrame;

}  // namespace

RunningIntro::RunningIntro() : application_(host_) {}

RunningIntro::~RunningIntro() {
  if (form_ != nullptr) form_->Destroy();
}

Status RunningIntro::Start() {
  form_ = StartIntro(application_);
  for (int poll = 0; poll < kMostPolls && form_->FrameCounter() <= kStartFrame; ++poll) {
    application_.ProcessMessages();
    host_.Advance(kPollInterval);
    application_.Idle();
  }
  if (!host_.error_boxes.empty()) {
    return Status::Errorf("the intro showed an error: %s", host_.error_boxes[0].message.c_str());
  }
  if (form_->FrameCounter() <= kStartFrame) {
    return Status::Errorf("the intro drew no frame in %d polls", kMostPolls);
  }
  return Status();
}

}  // namespace velquor::bench
