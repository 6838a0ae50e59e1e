// While a long step runs (the link check), SIGINT, SIGTERM and SIGHUP only set a flag, which the
// step polls so that it ends at once. Afterwards the handlers that were there before come back,
// and a caught signal is raised again for them: the program then ends as that signal would have
// ended it, and whatever cleans up on it (the -o temporary file) still runs. A signal that is
// ignored (nohup) stays ignored: it does not stop the check either.
#pragma once

#include "StoppingSignals.h"

#include <array>
#include <csignal>

class SignalStop
{
public:
    SignalStop();
    // Restores the handlers; raises nothing.
    ~SignalStop();
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

    const volatile std::sig_atomic_t* flag() const;
    // Restores the handlers and raises the signal that came, if one did. Returns only when none
    // came, or when its handler let the program go on.
    void raiseCaught();

private:
    void restore();

    std::array<struct sigaction, StoppingSignals.size()> previous_{};
    bool installed_ = false;
};
