#pragma once
// What the window benchmark's children measure from inside, alike in our
// program and in the yardsticks: times since the parent exec'd the child,
// the window's first frame, the window thread's longest stall, peak memory.
// Each child prints "key value" lines for the parent and ends.
#include <cstdint>
#include <functional>

#include <QObject>
#include <QTimer>

class QWidget;

namespace bench {

// The monotonic clock, in ns.
std::int64_t NowNs();
// When the parent exec'd this child, on the same clock.
std::int64_t ExecNs();

// One "key value" line for the parent.
void Put(const char* key, std::int64_t value);
// Puts the largest peak RSS among this process's running children (its
// driver host), read from the system while they still run.
void PutChildrenPeakRss();
// Puts the peak RSS of this process and ends the process at once: workers may
// still run.
[[noreturn]] void Finish();

// The largest gap between ticks of a 1 ms timer on the window's thread,
// counted from the first tick, once the event loop runs.
class StallMeter : public QObject {
 public:
  StallMeter();
  // Up to now, the gap still open included.
  std::int64_t Longest() const;
  // Forgets what came before; the next gap counts from now.
  void Restart();

 private:
  QTimer timer_;
  std::int64_t last_ = 0;
  std::int64_t longest_ = 0;
};

// When the window was first exposed, and when its first frame was out: drawn
// and handed to the display, the first thing the window's thread does after
// that frame.
class FirstFrame : public QObject {
 public:
  explicit FirstFrame(QWidget* window);
  // Runs `then` once the first frame is out: now, or when it is.
  void AfterFrame(std::function<void()> then);
  // Puts both times, counted from the exec; only once the frame is out.
  void Report() const;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QWidget* window_;
  bool painted_ = false;
  std::int64_t exposed_ns_ = 0;
  std::int64_t out_ns_ = 0;
  std::function<void()> then_;
};

}  // namespace bench
