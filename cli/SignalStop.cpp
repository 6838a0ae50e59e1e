#include "SignalStop.h"

namespace {

// The signal that came, 0 while none has: a handler may write nothing else.
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void rememberSignal(int signal)
{
    caughtSignal = signal;
}

} // namespace

SignalStop::SignalStop()
{
    caughtSignal = 0;
    struct sigaction action = {};
    action.sa_handler = rememberSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a wait on the network returns at once
    for (std::size_t i = 0; i < StoppingSignals.size(); ++i) {
        sigaction(StoppingSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler != SIG_IGN)
            sigaction(StoppingSignals[i], &action, nullptr);
    }
    installed_ = true;
}

SignalStop::~SignalStop()
{
    restore();
}

const volatile std::sig_atomic_t* SignalStop::flag() const
{
    return &caughtSignal;
}

void SignalStop::raiseCaught()
{
    restore();
    if (caughtSignal != 0)
        std::raise(caughtSignal);
}

void SignalStop::restore()
{
    if (!installed_)
        return;
    for (std::size_t i = 0; i < StoppingSignals.size(); ++i)
        sigaction(StoppingSignals[i], &previous_[i], nullptr);
    installed_ = false;
}
