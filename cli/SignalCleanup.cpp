#include "SignalCleanup.h"

#include "AtomicFile.h"
#include "StoppingSignals.h"

#include <csignal>

namespace {

extern "C" void removeAndStop(int signal)
{
    removeUnfinishedSave();
    // The default action ends the program by the same signal once this handler returns, so
    // that the shell sees the usual status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void removeUnfinishedSaveOnSignals()
{
    for (const int signal : StoppingSignals) {
        struct sigaction previous {
        };
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {
        };
        action.sa_handler = removeAndStop;
        sigemptyset(&action.sa_mask);
        for (const int other : StoppingSignals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}
