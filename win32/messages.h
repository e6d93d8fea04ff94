#pragma once
// The window's own messages and timers.
#include <windows.h>

namespace win32 {

// Brings the result list up to its store (posted from any thread).
inline constexpr UINT kSyncMessage = WM_APP + 1;
// Destroys the window; posted so that the destruction waits for the message loop.
inline constexpr UINT kDestroyMessage = WM_APP + 2;
// Ends the process after a worker's runtime error stop was shown.
inline constexpr UINT kRuntimeErrorEndMessage = WM_APP + 3;

inline constexpr UINT_PTR kSyncIntervalTimer = 1;
inline constexpr UINT_PTR kFirstFrameTimer = 2;

}  // namespace win32
