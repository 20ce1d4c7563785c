#include "platform/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/dos.h"

namespace dos {

namespace {

// Plain fixed storage: the signal handler may neither allocate nor lock.
struct Slot {
    volatile sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};

constexpr int kSlots = 8;
Slot g_slots[kSlots];

std::string full_path(const std::string& dos_path) {
    std::string p = resolve(to_posix(dos_path));
    if (!p.empty() && p[0] == '/') return p;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "";
    return std::string(cwd) + "/" + p;
}

}  // namespace

bool add_temporary_file(const std::string& dos_path) {
    std::string p = full_path(dos_path);
    if (p.empty() || p.size() >= PATH_MAX) return false;
    for (Slot& s : g_slots) {
        if (s.used) continue;
        std::memcpy(s.path, p.c_str(), p.size() + 1);
        // The path is whole before a handler can see the slot in use.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        s.used = 1;
        return true;
    }
    return false;
}

void drop_temporary_file(const std::string& dos_path) {
    std::string p = full_path(dos_path);
    for (Slot& s : g_slots) {
        if (s.used && p == s.path) {
            s.used = 0;
            return;
        }
    }
}

void remove_temporary_files() {
    for (Slot& s : g_slots) {
        if (!s.used) continue;
        ::unlink(s.path);
        s.used = 0;
    }
}

}  // namespace dos
