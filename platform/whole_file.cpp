#include "platform/whole_file.h"

#include "platform/dos.h"
#include "platform/file_replace.h"
#include "platform/temporary_files.h"

namespace dos {

bool read_whole_file(const std::string& dos_path, std::string& bytes) {
    FilePtr f = open_file(dos_path, "rb");
    if (!f) return false;
    bytes.clear();
    char buf[65536];
    size_t n;
    while ((n = f->read(buf, sizeof buf)) > 0) bytes.append(buf, n);
    return !f->error();
}

bool write_whole_file(const std::string& dos_path, const std::string& temp_path, std::string_view bytes) {
    // The temporary file and the one it replaces are looked for several
    // times over: one reading of the directory serves them all.
    ListingScope names;
    TemporaryFile unfinished(temp_path);
    bool written = false;
    if (FilePtr f = open_file(temp_path, "wb")) {
        written = f->write(bytes.data(), bytes.size()) == bytes.size() && f->sync();
        written = f->close() && written;
    }
    if (written && replace_file(temp_path, dos_path)) return true;
    remove_file(temp_path);
    return false;
}

}  // namespace dos
