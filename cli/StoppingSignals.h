// The signals that stop a run: Ctrl-C, a kill and a closed terminal. The -o cleanup and the link
// check's stop both answer these, so that the check hands each of them back to the cleanup.
#pragma once

#include <array>
#include <csignal>

inline constexpr std::array<int, 3> StoppingSignals = {SIGINT, SIGTERM, SIGHUP};
