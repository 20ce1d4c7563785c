/*
 * Starts the external zip program as a child process and waits for it to end; the single-file form
 * goes through the list form, so both report failure alike.
 */
#include "tools/packet_generator/zip_packet.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

namespace tavgen {

bool zip_packet(const std::string& packet, const std::string& mail_file) { return zip_files(packet, {mail_file}); }

bool zip_files(const std::string& packet, const std::vector<std::string>& files) {
    // -j: the packet holds the bare file names, as a board's packer writes them.
    std::vector<std::string> words{"zip", "-q", "-j", packet};
    words.insert(words.end(), files.begin(), files.end());
    // These pointers borrow the strings' own buffers, so words must stay unchanged until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    // The error number comes back as the result, not in errno.
    int err = posix_spawnp(&pid, "zip", nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        std::fprintf(stderr, "tavgen: cannot run zip: %s\n", std::strerror(err));
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR just waits again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "tavgen: waiting for zip: %s\n", std::strerror(errno));
            return false;
        }
    }
    // Death by a signal has no exit code and prints as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "tavgen: zip failed (status %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    return true;
}

}  // namespace tavgen
