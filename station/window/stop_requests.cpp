/*
 * Turns stop signals and exit() into calls on the window's thread. The signal handler only writes
 * the signal number as one byte into a non-blocking pipe, whose write end is kept in g_stop_pipe.
 * A QSocketNotifier on the read end then calls Read from the event loop, and Read hands only the
 * first signal to the stop callback. LastWordsAtExit registers SayLastWords with atexit once and
 * points g_last_words at its own callback, which runs at most once and only on the thread that
 * built the object.
 */
#include "station/window/stop_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace zek {
namespace {

int g_stop_pipe = -1;

void NoteStopSignal(int signo) {
  // The write can change errno, and the code the signal interrupted may be about to read it.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  // A full pipe already holds a stop.
  [[maybe_unused]] ssize_t written = ::write(g_stop_pipe, &byte, 1);
  errno = saved;
}

std::function<void()>* g_last_words = nullptr;
std::thread::id g_last_words_thread;

void SayLastWords() {
  // Moving the callback out and clearing the pointer first makes any further call return at once,
  // so the callback runs once even if it calls exit() itself.
  if (g_last_words == nullptr || std::this_thread::get_id() != g_last_words_thread) return;
  std::function<void()> last = std::move(*g_last_words);
  g_last_words = nullptr;
  try {
    last();
  } catch (...) {
    // The process is ending; there is nobody left to tell.
  }
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> stop) : stop_(std::move(stop)) {
  // If the pipe cannot be made, no handler is installed and notifier_ stays empty, so the
  // destructor does nothing.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_stop_pipe = pipe_[1];
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    ::sigaction(kStopSignals[i], nullptr, &earlier_[i]);
    // A caller that ignores a signal (nohup) means the station to outlive it.
    if (earlier_[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  if (!notifier_) return;
  RestoreEarlier();
  notifier_.reset();
  g_stop_pipe = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void StopSignals::RestoreEarlier() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &earlier_[i], nullptr);
}

void StopSignals::Read() {
  unsigned char byte = 0;
  while (::read(pipe_[0], &byte, 1) == 1) {
    // Later bytes are still drained, so the notifier does not fire again for them, but received_
    // keeps the first signal's number.
    if (received_ != 0) continue;
    received_ = byte;
    RestoreEarlier();
    stop_(received_);
  }
}

LastWordsAtExit::LastWordsAtExit(std::function<void()> last) : last_(std::move(last)) {
  // The static makes atexit register the hook once per process, however many of these objects are
  // built.
  static const bool registered = std::atexit(SayLastWords) == 0;
  (void)registered;
  g_last_words_thread = std::this_thread::get_id();
  g_last_words = &last_;
}

LastWordsAtExit::~LastWordsAtExit() { g_last_words = nullptr; }

}  // namespace zek
