// A worker thread takes no signal (they stay with the reader's thread, whose
// own mask is left as it was) and carries its name.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <thread>

#include "platform/worker_thread.h"

namespace {

TEST(WorkerThreadTest, BlocksEverySignalInTheWorkerOnly) {
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    bool winch = false, tstp = false, term = false;
    char name[16] = {};
    std::thread worker;
    ASSERT_TRUE(platform::start_worker(
        worker,
        [&] {
            sigset_t mask;
            pthread_sigmask(SIG_SETMASK, nullptr, &mask);
            winch = sigismember(&mask, SIGWINCH);
            tstp = sigismember(&mask, SIGTSTP);
            term = sigismember(&mask, SIGTERM);
            pthread_getname_np(pthread_self(), name, sizeof name);
        },
        "tavrin-test"));
    worker.join();
    EXPECT_TRUE(winch && tstp && term);
    EXPECT_STREQ(name, "tavrin-test");
    sigset_t after;
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (int s : {SIGWINCH, SIGTSTP, SIGTERM, SIGINT, SIGCONT}) {
        EXPECT_EQ(sigismember(&after, s), sigismember(&before, s)) << s;
    }
}

}  // namespace
