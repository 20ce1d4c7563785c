// Files that live only while one command runs ("fastrply.hdr" while the
// archiver packs): a hang-up or a kill must not leave them behind. The
// signal path of the tty driver removes whatever is registered here.
#pragma once
#include <string>

namespace dos {

// Registers a file by its full path as it is now (a later change of
// directory does not move it); false when the table is full.
bool add_temporary_file(const std::string& dos_path);
// A directory removed with everything in it (links inside are removed,
// never followed); false when the table is full.
bool add_temporary_tree(const std::string& dos_path);
// Forgets a file or directory again (it is left alone).
void drop_temporary_file(const std::string& dos_path);
// Unlinks every registered file and forgets them; safe inside a signal handler.
void remove_temporary_files();
// A registration (-1 when the table was full), and the forgetting of that
// one: what the objects below hold, so that they need not work out the
// full path again.
int register_temporary(const std::string& dos_path, bool tree);
void forget_temporary(int registration);

// Registered for the lifetime of the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& dos_path);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

private:
    int registration_;
};

class TemporaryTree {
public:
    explicit TemporaryTree(const std::string& dos_path);
    ~TemporaryTree();
    TemporaryTree(const TemporaryTree&) = delete;
    TemporaryTree& operator=(const TemporaryTree&) = delete;

private:
    int registration_;
};

}  // namespace dos
