// What unpacking and packing a packet of another format share: a work
// directory of its own inside the board's, the unarchiver and archiver run
// in it, the Mail file's lasting name, and the board's display files moved
// up beside the Mail files.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tavrin {

// The work directory and everything in it go when the object does, and on
// a hang-up meanwhile.
class WorkDirectory {
public:
    WorkDirectory() = default;
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;
    ~WorkDirectory();
    // "<prefix>NNNN.tmp", the first free one; false when none could be made.
    bool make(const char* prefix);
    std::string path(const std::string& file) const { return name_ + "\\" + file; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The configured unarchiver on `packet` (a name in the board's directory),
// run inside the work directory; its exit status, -1 when it did not run.
int run_unarchiver_in(const WorkDirectory& work, const std::string& packet);
// The configured archiver making `archive` (a name in the board's
// directory) of `files` of the work directory, run inside it.
int run_archiver_in(const WorkDirectory& work, const std::string& archive, const std::vector<std::string>& files);

// A name a packet's header gives one of its display files, or "" for one
// with a directory part, "..", or no DOS 8.3 shape: outside input the
// reader never follows.
std::string display_file_name(const std::string& name);
// Names the reader gives a meaning to in a board's directory: a display file
// of such a name would pass for mail, a reply or a setting.
bool is_reader_file_name(const std::string& name);
// The work directory's plain files that `keep_in_work` leaves, moved into
// the board's directory: one of a name already there replaces it; what
// cannot come up (a name `reader_name` gives the reader, a directory in the
// way) is named once, with the packet. The names moved, as they are now
// in the board's directory.
std::vector<std::string> move_display_files(const WorkDirectory& work, const std::string& packet,
                        const std::function<bool(const std::string& name)>& keep_in_work,
                        bool (*reader_name)(const std::string& name) = is_reader_file_name);
// The companion file beside a Mail file: "19900315.qvm" -> "19900315.qcm".
std::string companion_file_name(const std::string& mail_file_name);
// Renames `temp` to the first free "%.8s.qv%c" of the date text (yyyymmdd)
// that has no companion file either; false after "Couldn't rename mail file".
bool take_lasting_mail_name(const std::string& temp, const char* date_text, std::string& name);

}  // namespace tavrin
