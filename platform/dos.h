// DOS services on POSIX: DOS-shaped paths on the single drive C, case-blind
// names, files in text and untranslated modes, directory search with DOS
// wildcards, free space, country, date, environment.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dos {

// ------------------------------------------------------------------ paths
// "c:\qvmail\first" -> "/qvmail/first"; "c:qvmail" -> "qvmail"; backslashes
// become slashes and a leading drive letter with colon is dropped; a leading
// "~" is the home directory ("~/box.txt" -> "/home/ann/box.txt").
std::string to_posix(const std::string& dos_path);
// The existing path that `posix_path` names when each component is matched
// without regard to case; the path itself when it exists as written or when
// nothing matches (so that a create gets the name exactly as written).
std::string resolve(const std::string& posix_path);
// True when the name holds a character DOS refuses in file names
// (< > | " * ? and control characters).
bool has_bad_name_chars(const std::string& dos_path);

// Current directory shown DOS-style: "c:\home\ann\qvmail" ("c:\" at the root).
std::string current_directory();
// The current directory of the drive without its leading backslash ("" at the root).
std::string current_directory_of_drive();
char current_drive();  // always 'c'
bool change_directory(const std::string& dos_path);
bool make_directory(const std::string& dos_path);
bool exists(const std::string& dos_path);
bool is_directory(const std::string& dos_path);
bool remove_file(const std::string& dos_path);
// Fails when the target exists under any letter case: a rename never replaces.
bool rename_file(const std::string& from, const std::string& to);
// Cuts a file back to `size` bytes (a failed append must not stay behind).
bool truncate_file(const std::string& dos_path, int64_t size);
// A regular file itself, not a link to one nor anything else.
bool is_plain_file(const std::string& dos_path);
// Removes a directory with everything in it; links inside are removed, never
// followed. False when anything is left.
bool remove_tree(const std::string& dos_path);
// Free bytes of the current drive, 64 bits.
uint64_t free_space();
// Size in bytes of a file, or -1.
int64_t file_size(const std::string& dos_path);

// ------------------------------------------------------------------ files
// A DOS file: mode letters as fopen with 't' (text, the default) or 'b'
// (untranslated). Text writes turn LF into CR LF; text reads drop a CR
// standing before LF.
class File {
public:
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int getc();                                // EOF at the end
    // Reads up to size-1 bytes, through the first LF (kept); nullptr at EOF.
    char* gets(char* buf, int size);
    // Up to `size` bytes, through the first LF (kept), zero bytes as any
    // other; the count, 0 at the end. Takes what that many getc() would.
    size_t read_line(char* buf, size_t size);
    size_t read(void* buf, size_t n);
    // An untranslated read at `offset` that leaves the position alone and
    // may run on another thread than the file's other calls; 0 at the end
    // or on an error.
    size_t read_at(void* buf, size_t n, int64_t offset);
    bool putc(int ch);
    bool puts(const char* text);
    size_t write(const void* buf, size_t n);
    int printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int vprintf(const char* fmt, va_list ap);
    bool seek(int64_t offset, int whence = SEEK_SET);
    int64_t tell();
    // Bytes in the file now, or -1.
    int64_t size();
    // Bytes in the file when it was opened.
    int64_t opened_size() const { return opened_size_; }
    bool eof();
    bool error();
    bool flush();
    bool sync();                               // flush and fsync
    // Flushes and closes: false when any byte written was lost (a full disk
    // shows only here). No other call may follow.
    bool close();
    bool text_mode() const { return text_; }
    // PC bytes 0x80-0xFF written through putc, puts and write go out as
    // their UTF-8 characters (text for a UTF-8 user, not for the board).
    void set_utf8_output(bool on) { utf8_ = on; }
    const std::string& name() const { return name_; }
    std::FILE* stream() { return f_; }

private:
    friend std::unique_ptr<File> open_file(const std::string&, const char*);
    File(std::FILE* f, bool text, std::string name) : f_(f), text_(text), name_(std::move(name)) {}
    std::FILE* f_;
    // The stream's buffer, given to it at once: stdio would ask the system
    // for the file's block size again to make its own.
    std::unique_ptr<char[]> buffer_;
    int64_t opened_size_ = -1;
    bool text_;
    bool utf8_ = false;
    std::string name_;
};
using FilePtr = std::unique_ptr<File>;

// Opens as fopen would ("r", "rb", "w", "wt", "a", "at", "r+b", ...); the
// name is resolved case-blind; a created file gets the name as written.
// nullptr on failure (also for names DOS refuses).
FilePtr open_file(const std::string& dos_path, const char* mode);

// ------------------------------------------------------- directory search
// DOS wildcard match of an 8.3 name: base and extension matched apart,
// '*' takes the rest of its part, '?' any one character (or none at the end
// of a part), case ignored.
bool wildcard_match(const std::string& pattern, const std::string& name);
// Whether a name has the DOS 8.3 shape (base 1-8, optional extension 1-3, no blank).
bool is_8_3_name(const std::string& name);

// Find first / find next over normal files (regular, not hidden) with 8.3
// names, in directory order; names are returned as stored on disk.
class DirSearch {
public:
    // Pattern may carry a directory part ("sub\*.qv?").
    bool first(const std::string& dos_pattern);
    bool next();
    const std::string& name() const { return name_; }
    int64_t size() const { return size_; }

private:
    std::vector<std::pair<std::string, int64_t>> entries_;
    size_t pos_ = 0;
    std::string name_;
    int64_t size_ = 0;
};
// True when a normal file matches the pattern in that directory.
bool any_match(const std::string& dos_pattern);
// While one lives, searches of the current directory and case-blind look-ups
// of names in it share one reading of it, taken at the first of them: for a
// run of them, as an open does for its side files. A name the reading does
// not hold is not there for exists, file_size and their kind. A change made
// through these services meanwhile (a file made, renamed or removed, a
// program run, another current directory) has it read again.
class ListingScope {
public:
    ListingScope();
    ~ListingScope();
    ListingScope(const ListingScope&) = delete;
    ListingScope& operator=(const ListingScope&) = delete;
};

// ------------------------------------------------------------ the system
struct CountryInfo {
    int date_order = 0;       // 0 month-day-year, 1 day-month-year, 2 year-month-day
    char time_separator[2] = {':', 0};
};
// From the locale's LC_TIME formats.
CountryInfo country_info();
struct Date { int year, month, day; };
Date today();
// nullptr when unset.
const char* get_env(const char* name);

// Runs a program with an argument vector (entry 0 the program), searching
// the PATH, never through a shell; the terminal is handed back around it.
// When `pause_line` is given it is shown after the program ends and one key
// is awaited, while the program's output is still on the user's terminal.
// Returns the exit status (128 + the signal for a killed program), or -1
// when it could not be started.
int run_program(const std::vector<std::string>& argv, const char* pause_line = nullptr);
// The command interpreter: COMSPEC, else "command.com" when it is on the
// PATH, else $SHELL, else /bin/sh.
std::string command_interpreter();
// The program a run of that name starts (POSIX path), or "" when there is
// none: a file of exactly that name, or the name with ".com" or ".exe" when
// it has no extension, with the execute bit, in the named directory or, for
// a bare name, in an absolute directory of the PATH (never the current one).
std::string find_program(const std::string& name);
// Whether find_program finds it.
bool program_on_path(const std::string& name);
// The directory holding the running program's executable (POSIX form), or "".
std::string executable_directory();

}  // namespace dos
