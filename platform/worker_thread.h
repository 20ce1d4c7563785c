// Threads that work beside the reader's own: they take no signals (the
// terminal's and the job-control handlers belong to the reader's thread),
// and a thread the system cannot give is a failure value, not an exception.
#pragma once
#include <functional>
#include <thread>

namespace platform {

// Starts `body` on a new thread with every signal blocked; false (and
// `thread` left empty) when no thread could be had.
bool start_worker(std::thread& thread, std::function<void()> body, const char* name);
// The processors this process may run on (taskset and cgroup sets count), at least 1.
int usable_processors();

}  // namespace platform
