#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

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

}  // namespace platform
