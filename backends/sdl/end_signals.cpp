#include "end_signals.h"

#include <signal.h>

namespace velquor::sdl {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t caught_signal = 0;

void NoteSignal(int signal_number) {
  // A second signal while the intro closes changes nothing: the first one ends it.
  if (caught_signal == 0) caught_signal = signal_number;
}

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for the next event is interrupted, so the note is seen at once.
  action.sa_flags = 0;
  for (const int signal_number : kEndSignals) sigaction(signal_number, &action, nullptr);
}

int CaughtEndSignal() {
  return caught_signal;
}

void EndByCaughtSignal() {
  const int signal_number = caught_signal;
  if (signal_number == 0) return;
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace velquor::sdl
