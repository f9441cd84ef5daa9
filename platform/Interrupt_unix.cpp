#include "Interrupt.h"

#include <csignal>
#include <thread>

#include <pthread.h>

namespace quillane {

void CallOnInterrupt(InterruptHandler handler)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    // Blocked here, the signals stay blocked in every thread started later,
    // and reach only the thread that waits for them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread([signals, handler] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) == 0) handler(128 + received);
        }
    }).detach();
}

}  // namespace quillane
