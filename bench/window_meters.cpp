#include "bench/window_meters.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace bench {

std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t ExecNs() {
  const char* exec_text = std::getenv("ZELVARO_BENCH_EXEC_NS");
  return exec_text ? std::strtoll(exec_text, nullptr, 10) : 0;
}

void Put(const char* key, std::int64_t value) {
  std::printf("%s %lld\n", key, static_cast<long long>(value));
}

void PutChildrenPeakRss() {
  // Not the reaped children's figure: a child spawned sharing this process's
  // memory until its exec is charged this process's peak up to then.
  long peak_kb = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (long pid = 0; children >> pid;) {
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) peak_kb = std::max(peak_kb, std::atol(line.c_str() + 6));
      }
    }
  }
  Put("child_peak_rss_kb", peak_kb);
}

void Finish() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  Put("peak_rss_kb", usage.ru_maxrss);
  std::fflush(nullptr);
  std::_Exit(0);
}

StallMeter::StallMeter() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(1);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    const std::int64_t now = NowNs();
    if (last_ != 0) longest_ = std::max(longest_, now - last_);
    last_ = now;
  });
  timer_.start();
}

std::int64_t StallMeter::Longest() const {
  return last_ == 0 ? 0 : std::max(longest_, NowNs() - last_);
}

void StallMeter::Restart() {
  longest_ = 0;
  last_ = NowNs();
}

FirstFrame::FirstFrame(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

void FirstFrame::AfterFrame(std::function<void()> then) {
  if (out_ns_ != 0) return then();
  then_ = std::move(then);
}

void FirstFrame::Report() const {
  Put("exposed_ns", exposed_ns_ - ExecNs());
  Put("frame_ns", out_ns_ - ExecNs());
}

bool FirstFrame::eventFilter(QObject* object, QEvent* event) {
  if (exposed_ns_ == 0 && event->type() == QEvent::Expose && object == window_->windowHandle() &&
      window_->windowHandle()->isExposed()) {
    exposed_ns_ = NowNs();
  }
  if (!painted_ && event->type() == QEvent::Paint && object == window_) {
    painted_ = true;
    // The frame is painted and flushed within this event's dispatch.
    QTimer::singleShot(0, this, [this] {
      out_ns_ = NowNs();
      if (then_) std::exchange(then_, nullptr)();
    });
  }
  return false;
}

}  // namespace bench
