#pragma once
// Background work for the window: plain detached threads, never joined, so the
// window's thread never waits for one.
#include <functional>

namespace win32 {

// Starts job on a new detached thread. False when the thread could not be
// started; the job has then not run and never will.
bool StartWorker(std::function<void()> job);

}  // namespace win32
