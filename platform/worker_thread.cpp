#include "platform/worker_thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace platform {

bool start_worker(std::thread& thread, std::function<void()> body, const char* name) {
    // The new thread inherits the mask in force when it is made.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    bool started = true;
    try {
        thread = std::thread([body = std::move(body), label = std::string(name)] {
            // Told apart from the reader in ps and profiles.
            pthread_setname_np(pthread_self(), label.substr(0, 15).c_str());
            body();
        });
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

int usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

}  // namespace platform
