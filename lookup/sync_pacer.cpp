#include "lookup/sync_pacer.h"

namespace lookup {

void SyncPacer::OnStoreChange(StoreChange change) {
  // Plain reads first: while the flags are set their cache lines stay shared.
  if (!changed_.load(std::memory_order_relaxed)) changed_.store(true);
  const bool ended = change == StoreChange::kRunEnded;
  if (run_ended_.load(std::memory_order_relaxed) != ended) run_ended_.store(ended);
  if (ended) {
    // The last rows go to the view at once, not after the interval.
    sync_pending_.store(true);
    post_sync_();
  } else if (!sync_pending_.load(std::memory_order_relaxed) && !sync_pending_.exchange(true)) {
    post_sync_();
  }
}

bool SyncPacer::IntervalOver(bool up_to_date) {
  // The pending flag stayed set for the interval, so changes meanwhile posted
  // nothing; they are caught up with now.
  sync_pending_.store(false);
  return (changed_.exchange(false) || !up_to_date) && !sync_pending_.exchange(true);
}

}  // namespace lookup
