#pragma once
// When a view of a ResultStore is brought up to it: at most once per interval
// while a run fills the store, and at once when the run ends, so a loader at
// full speed wakes the window's thread now and then, not once per row. The
// store tells on whichever thread changed it; this only sets flags and asks
// the window's thread to sync.
#include <atomic>
#include <functional>

#include "lookup/result_store.h"

namespace lookup {

class SyncPacer {
 public:
  // The least time between two syncs while a run fills the store: about a frame.
  static constexpr int kIntervalMs = 16;

  // post_sync asks the window's thread to sync soon; called from any thread.
  explicit SyncPacer(std::function<void()> post_sync) : post_sync_(std::move(post_sync)) {}

  // The store's change listener calls this; any thread.
  void OnStoreChange(StoreChange change);

  // Window's thread. At the start of a sync:
  void BeginSync() { changed_.store(false); }
  // Whether the store's current run has finished.
  bool RunEnded() const { return run_ended_.load(); }
  // When the interval after a sync has passed: whether to sync again now,
  // because the store changed meanwhile or the view is behind.
  bool IntervalOver(bool up_to_date);

 private:
  std::function<void()> post_sync_;
  std::atomic<bool> sync_pending_{false};  // a sync is posted or the interval runs
  std::atomic<bool> changed_{false};       // the store changed since the last sync
  std::atomic<bool> run_ended_{false};     // the store's current run has finished
};

}  // namespace lookup
