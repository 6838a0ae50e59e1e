// A thread of ours that takes none of the signals sent to the whole process (Ctrl-C, a kill, a
// closed terminal). Such a signal goes to a thread that does not block it, and the program's
// main thread holds them back while it makes and notes a temporary file: were a reading thread
// to take one there, its handler would find no file noted and the file would stay behind. The
// signals a thread causes itself (a fault, a broken pipe) still reach it.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <thread>
#include <utility>

template <typename Function> std::thread startQuietThread(Function&& function)
{
    sigset_t processSignals;
    sigemptyset(&processSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&processSignals, signal);
    sigset_t previous;
    // The new thread starts with the mask of the thread that makes it.
    ::pthread_sigmask(SIG_BLOCK, &processSignals, &previous);
    struct Restore {
        sigset_t& previous;
        ~Restore() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    } restore{previous};
    return std::thread(std::forward<Function>(function));
}
