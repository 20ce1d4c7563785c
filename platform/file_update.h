// Updating a file in place: bytes rewritten at a fixed offset, the file's
// inode, mode, links and every other byte kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos.h"

namespace dos {

// Opens an existing file for reading and writing, untranslated, without
// truncating it. A file that nobody may write counts as read-only, as the
// DOS attribute does, even for a user the kernel would let write it.
FilePtr open_for_update(const std::string& dos_path);

// Writes `n` bytes at `offset` in one positioned write and syncs the file to
// disk. False when the write fails, is short, or cannot be synced.
bool write_at(File& f, int64_t offset, const void* bytes, size_t n);

}  // namespace dos
