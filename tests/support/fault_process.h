#pragma once
// What a planned fault (fault_plan.h) does to the test host's own process,
// on each system.
#include <optional>

namespace zelvaro::test {

// This process's id, as a test reads it from the fault's mark.
long ThisProcessId();

// Ends this process at once, as being killed from outside does.
[[noreturn]] void KillThisProcess();

// Whether StartChannelKeeper works here: not on Windows, where no test needs it.
extern const bool kChannelKeeperAvailable;

// Starts a process that keeps this one's channel to the program open for as
// long as it lives, as a host stuck in the system does after it is killed;
// its id, or none when it could not be started.
std::optional<long> StartChannelKeeper();

}  // namespace zelvaro::test
