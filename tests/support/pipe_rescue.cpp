#include "tests/support/pipe_rescue.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zek::testing {
namespace {

using namespace std::chrono_literals;

// Waits on its own thread; opens the pipe for reading if the write is not
// done in time, then reads whatever it is given until it is.
class Rescuer {
 public:
  explicit Rescuer(std::string pipe) : pipe_(std::move(pipe)), thread_([this] { Run(); }) {}
  ~Rescuer() { Finish(); }
  Rescuer(const Rescuer&) = delete;
  Rescuer& operator=(const Rescuer&) = delete;

  // Ends the wait; true when the pipe had been given a reader.
  bool Finish() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    woken_.notify_all();
    if (thread_.joinable()) thread_.join();
    return rescued_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    if (woken_.wait_for(lock, 10s, [this] { return done_; })) return;
    rescued_ = true;
    const int reader = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
    char block[4096];
    while (!woken_.wait_for(lock, 10ms, [this] { return done_; }))
      while (reader >= 0 && ::read(reader, block, sizeof block) > 0) {
      }
    if (reader >= 0) ::close(reader);
  }

  std::string pipe_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  bool rescued_ = false;
  std::thread thread_;
};

}  // namespace

bool EndsWithoutAReader(const std::string& pipe, const std::function<void()>& write) {
  Rescuer rescuer(pipe);
  write();
  return !rescuer.Finish();
}

}  // namespace zek::testing
