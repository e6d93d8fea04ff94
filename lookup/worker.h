#pragma once
// Background work for a window (loader runs, the conversion tables): plain
// detached threads, never joined, so the window's thread never waits for one.
#include <functional>

namespace lookup {

// Starts job on a new detached thread. False when the thread could not be
// started; the job has then not run and never will.
bool StartWorker(std::function<void()> job);

}  // namespace lookup
