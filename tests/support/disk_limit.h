// A disk that fills up: while one of these lives, no file of the test process
// (nor of the programs it starts) grows past `bytes`; the write fails as on a
// full disk instead of raising SIGXFSZ. Works without privileges.
#pragma once
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace testing_support {

class DiskLimit {
public:
    explicit DiskLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lower), 0);
    }
    ~DiskLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;

private:
    rlimit old_{};
    sighandler_t old_handler_ = SIG_DFL;
};

}  // namespace testing_support
