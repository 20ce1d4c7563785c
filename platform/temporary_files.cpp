#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/dir_listing.h"
#include "platform/dos.h"

namespace dos {

namespace {

// Plain fixed storage: the signal handler may neither allocate nor lock.
struct Slot {
    volatile sig_atomic_t used = 0;
    bool tree = false;
    int serial = 0;  // of the registration that holds it
    char path[PATH_MAX] = {};
};

constexpr int kSlots = 8;
constexpr int kSlotBits = 3;
static_assert(kSlots == 1 << kSlotBits);
Slot g_slots[kSlots];
int g_serial = 0;

std::string full_path(const std::string& dos_path) {
    std::string p = resolve(to_posix(dos_path));
    if (!p.empty() && p[0] == '/') return p;
    if (const std::string* dir = listing::directory()) return *dir + "/" + p;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "";
    return std::string(cwd) + "/" + p;
}

// Empties the directory open as `dir` with system calls alone (a signal
// handler may call this): entries are read into a buffer on the stack,
// files and links unlinked, directories emptied in turn and removed.
void empty_directory(int dir, int depth) {
    alignas(8) char buf[2048];
    for (int pass = 0; pass < 64; ++pass) {
        bool removed = false;
        lseek(dir, 0, SEEK_SET);
        long n;
        while ((n = getdents64(dir, buf, sizeof buf)) > 0) {
            for (long at = 0; at < n;) {
                auto* entry = reinterpret_cast<struct dirent64*>(buf + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
                if (unlinkat(dir, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                if (errno != EISDIR || depth >= 16) continue;
                int sub = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0) continue;
                empty_directory(sub, depth + 1);
                close(sub);
                if (unlinkat(dir, name, AT_REMOVEDIR) == 0) removed = true;
            }
        }
        if (!removed) return;
    }
}

}  // namespace

int register_temporary(const std::string& dos_path, bool tree) {
    std::string p = full_path(dos_path);
    if (p.empty() || p.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = g_slots[i];
        if (s.used) continue;
        s.tree = tree;
        std::memcpy(s.path, p.c_str(), p.size() + 1);
        g_serial = (g_serial + 1) & 0xFFFFFF;
        s.serial = g_serial;
        // The path is whole before a handler can see the slot in use.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        s.used = 1;
        return s.serial << kSlotBits | i;
    }
    return -1;
}

void forget_temporary(int registration) {
    if (registration < 0) return;
    // Only the same registration: the place may have been emptied and taken since.
    Slot& s = g_slots[registration & (kSlots - 1)];
    if (s.used && s.serial == registration >> kSlotBits) s.used = 0;
}

TemporaryFile::TemporaryFile(const std::string& dos_path) : registration_(register_temporary(dos_path, false)) {}
TemporaryFile::~TemporaryFile() { forget_temporary(registration_); }
TemporaryTree::TemporaryTree(const std::string& dos_path) : registration_(register_temporary(dos_path, true)) {}
TemporaryTree::~TemporaryTree() { forget_temporary(registration_); }

bool add_temporary_file(const std::string& dos_path) { return register_temporary(dos_path, false) >= 0; }

bool add_temporary_tree(const std::string& dos_path) { return register_temporary(dos_path, true) >= 0; }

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
        if (s.tree) {
            int dir = open(s.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (dir >= 0) {
                empty_directory(dir, 0);
                close(dir);
            }
            ::rmdir(s.path);
        } else {
            ::unlink(s.path);
        }
        s.used = 0;
    }
}

}  // namespace dos
