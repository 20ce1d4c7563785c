// When a file was last written, as DOS gives a directory entry's date and time.
#pragma once
#include <string>

namespace dos {

struct FileTime {
    int year, month, day, hour, minute, second;
};

// The local date and time of the file's last change; false when it has none.
bool file_time(const std::string& dos_path, FileTime& t);

}  // namespace dos
