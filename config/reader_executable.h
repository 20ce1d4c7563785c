// The reader's executable file as Tavset sees it: found, opened for update,
// its Configuration block located by the signature, the setting bytes read
// and written back in place. Nothing here draws; callers report the error.
#pragma once
#include <cstdint>
#include <string>

#include "common/configuration_block.h"
#include "platform/dos.h"

namespace tavset {

// The name the reader's file has on this system.
constexpr const char* kReaderFileName = "tavrin";

enum class ReaderFileError {
    None,
    NotFound,      // neither in the current directory nor along the PATH
    CannotOpen,    // read-only, locked, no rights
    WrongVersion,  // no signature of version 100 in the file
    Incomplete,    // the file ends before the 563 setting bytes do
    ReadFailed,
    WriteFailed,   // failed or short write-back
    CannotCreate,  // the user's settings file could not be made
};

// The user's message for an error about the file at `path` ("" for None;
// an empty path: the search found no reader). `settings_file`: the file was
// taken as the user's settings file.
std::string error_text(ReaderFileError e, const std::string& path, bool settings_file = false);

struct ReaderExecutable {
    dos::FilePtr file;
    std::string path;
    int64_t block_position = 0;  // just after the signature
    // The user's settings file, which must be the block and nothing else.
    bool settings_file = false;
};

enum class Access { Update, ReadOnly };

// The reader's file: `given` when not empty, else "tavrin" in the current
// directory, then along the PATH. Opened for update without truncation, or
// only for reading (showing the settings needs no right to change them).
ReaderFileError open_reader_executable(const std::string& given, ReaderExecutable& out,
                                       Access access = Access::Update);

// Finds the first occurrence of the signature, sets the block position and
// reads the setting bytes into `block` (its signature filled in too). A
// file that starts with the signature is a settings file, and a settings
// file must be exactly the block, as the reader takes it.
ReaderFileError read_settings(ReaderExecutable& reader, common::ConfigurationBlock& block);

// Writes the setting bytes of `block` back at the block position.
ReaderFileError write_settings(ReaderExecutable& reader, const common::ConfigurationBlock& block);

}  // namespace tavset
