#include "engine/framework/PCloseSignals.h"

#include <csignal>
#include <initializer_list>

namespace Plinth::PFramework {

namespace {

volatile std::sig_atomic_t s_raised = 0;

void recordSignal(int) { s_raised = 1; }

} // namespace

void PCloseSignals::install()
{
    struct sigaction action = {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on: the flag is all the signal says.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool PCloseSignals::isRaised() { return s_raised != 0; }

void PCloseSignals::reset() { s_raised = 0; }

} // namespace Plinth::PFramework
