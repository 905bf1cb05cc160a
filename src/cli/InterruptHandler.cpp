#include "cli/InterruptHandler.h"

#include <unistd.h>

#include <csignal>

namespace pf::cli {

namespace {

std::atomic<std::atomic<bool>*> g_stopFlag{nullptr};
std::atomic<int> g_interrupts{0};

extern "C" void OnInterrupt(int) {
    if (g_interrupts.fetch_add(1) >= 1) {
        ::_exit(kExitStopped);
    }
    if (std::atomic<bool>* flag = g_stopFlag.load()) {
        flag->store(true);
    }
}

}  // namespace

InterruptHandler::InterruptHandler(std::atomic<bool>& stopFlag) {
    g_interrupts = 0;
    g_stopFlag = &stopFlag;
    previous_ = std::signal(SIGINT, OnInterrupt);
}

InterruptHandler::~InterruptHandler() {
    std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_);
    g_stopFlag = nullptr;
}

bool InterruptHandler::Interrupted() {
    return g_interrupts.load() > 0;
}

}  // namespace pf::cli
