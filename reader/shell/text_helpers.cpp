#include "reader/shell/text_helpers.h"

#include <cstdint>
#include <cstring>

#include "platform/memory_budget.h"

namespace tavrin {

const char* make_path(const char* directory, const char* name, const char* extension) {
    // Larger than a DOS path: the mail directory is kept as a full path.
    static char buffer[1024];
    std::string path = directory ? directory : "";
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '\\';
    path += name ? name : "";
    if (extension && *extension) {
        if (*extension != '.') path += '.';
        path += extension;
    }
    // A cut path names another file or directory: refused instead.
    if (path.size() >= sizeof buffer) return nullptr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

void trim_line_end(char* buf) {
    size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') buf[--n] = 0;
    if (n > 0 && buf[n - 1] == '\r') buf[--n] = 0;
    while (n > 0 && buf[n - 1] == ' ') buf[--n] = 0;
}

char* read_line_trimmed(char* buf, int size, dos::File& f) {
    if (!f.gets(buf, size)) return nullptr;
    if (f.error()) return nullptr;
    trim_line_end(buf);
    return buf;
}

void* grow_array(void* array, size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return platform::budget_realloc(array, count * size);
}

}  // namespace tavrin
