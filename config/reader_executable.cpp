/*
 * Locates the settings inside a file by searching for the signature, then reads or overwrites the
 * bytes that follow it. The calls build on each other through the reader object: opening sets the
 * path and file, reading finds the block position, and writing reuses that position without
 * searching again. The same path serves an executable with the block somewhere inside and a bare
 * settings file with the block at offset 0. Errors come back as codes, which are turned into
 * messages separately.
 */
#include "config/reader_executable.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "config/program_search.h"
#include "platform/file_update.h"

namespace tavset {

namespace {

// Byte access works because the block has only one-byte members and no padding, so the 563 setting
// bytes lie contiguously from offset 10.
uint8_t* settings_bytes(common::ConfigurationBlock& block) {
    return reinterpret_cast<uint8_t*>(&block) + common::kSettingsOffset;
}
const uint8_t* settings_bytes(const common::ConfigurationBlock& block) {
    return reinterpret_cast<const uint8_t*>(&block) + common::kSettingsOffset;
}

// Offset of the first signature in the file, -1 when there is none, -2 on a
// read error. Reads in large pieces and keeps the last nine bytes of each so
// that a signature split between two pieces is still found.
int64_t find_signature(dos::File& f) {
    uint8_t sig[common::kSettingsOffset];
    common::signature_bytes(sig);
    const std::string_view needle(reinterpret_cast<const char*>(sig), sizeof sig);
    if (!f.seek(0)) return -2;
    std::vector<char> piece(1 << 16);
    std::string window;
    int64_t window_start = 0;
    for (;;) {
        size_t n = f.read(piece.data(), piece.size());
        // Only a read of zero bytes ends the search; a short piece is simply appended and the loop
        // goes on.
        if (n == 0) return f.error() ? -2 : -1;
        window.append(piece.data(), n);
        size_t at = std::string_view(window).find(needle);
        if (at != std::string_view::npos) return window_start + int64_t(at);
        size_t keep = needle.size() - 1;
        if (window.size() > keep) {
            // The window start advances by what is dropped, so it stays the file offset of the
            // window's first byte. After a first piece of 65536 bytes it becomes 65527, and a
            // match at index 0 of the next window is reported as 65527.
            window_start += int64_t(window.size() - keep);
            window.erase(0, window.size() - keep);
        }
    }
}

// A file that begins as a settings block does, whatever its version or size.
bool starts_as_settings_file(const std::string& path) {
    uint8_t sig[common::kSettingsOffset];
    common::signature_bytes(sig);
    dos::FilePtr f = dos::open_file(path, "rb");
    // A path that cannot be opened counts only if it is a directory, which then gets the settings
    // file wording.
    if (!f) return dos::is_directory(path);
    char head[6] = {};
    // "######": the signature up to its version digits.
    return f->read(head, sizeof head) == sizeof head && std::memcmp(head, sig, sizeof head) == 0;
}

}  // namespace

std::string error_text(ReaderFileError e, const std::string& path, bool settings_file) {
    const std::string p = dos::to_posix(path);
    switch (e) {
    case ReaderFileError::None: return "";
    case ReaderFileError::NotFound:
        if (p.empty()) return std::string("Cannot find ") + kReaderFileName + " in the current directory or along PATH";
        return "Cannot find the reader's settings in " + p;
    case ReaderFileError::CannotOpen: return "Cannot open " + p + " for updating";
    case ReaderFileError::WrongVersion:
        if (settings_file || starts_as_settings_file(path)) return p + " is not a settings file of this version";
        return "Cannot find the reader's settings in " + p;
    case ReaderFileError::Incomplete: return "The reader's settings in " + p + " are incomplete";
    case ReaderFileError::ReadFailed: return "Cannot read " + p;
    case ReaderFileError::WriteFailed: return "Cannot save changes to " + p;
    case ReaderFileError::CannotCreate: return "Cannot create the settings file " + p;
    }
    return "";
}

ReaderFileError open_reader_executable(const std::string& given, ReaderExecutable& out, Access access) {
    std::string path = given.empty() ? find_on_path(kReaderFileName) : given;
    if (path.empty() || !dos::exists(path)) return ReaderFileError::NotFound;
    out.path = path;
    // Zero marks the block as not located, which makes write_settings refuse until read_settings
    // has found the signature.
    out.block_position = 0;
    if (access == Access::ReadOnly) {
        out.file = dos::open_file(path, "rb");
        return out.file ? ReaderFileError::None : ReaderFileError::ReadFailed;
    }
    out.file = dos::open_for_update(path);
    if (!out.file) return ReaderFileError::CannotOpen;
    return ReaderFileError::None;
}

ReaderFileError read_settings(ReaderExecutable& reader, common::ConfigurationBlock& block) {
    int64_t at = find_signature(*reader.file);
    if (at == -2) return ReaderFileError::ReadFailed;
    if (at < 0) return ReaderFileError::WrongVersion;
    if (at == 0 || reader.settings_file) {
        // Anything but the bare block would be refused by the reader.
        int64_t size = dos::file_size(reader.path);
        // Only a larger file is refused here: 574 bytes give WrongVersion, while 572 pass on to
        // the read below, which gets 562 of 563 bytes and reports Incomplete.
        if (at != 0 || size > common::kBlockSize) return ReaderFileError::WrongVersion;
        reader.settings_file = true;
    }
    reader.block_position = at + common::kSettingsOffset;
    // Reading into a local copy keeps the caller's block intact when the file ends early or the
    // read fails.
    common::ConfigurationBlock copy;
    common::signature_bytes(reinterpret_cast<uint8_t*>(copy.signature));
    if (!reader.file->seek(reader.block_position)) return ReaderFileError::ReadFailed;
    size_t got = reader.file->read(settings_bytes(copy), common::kSettingsSize);
    if (got != size_t(common::kSettingsSize)) {
        return reader.file->error() ? ReaderFileError::ReadFailed : ReaderFileError::Incomplete;
    }
    block = copy;
    return ReaderFileError::None;
}

ReaderFileError write_settings(ReaderExecutable& reader, const common::ConfigurationBlock& block) {
    // A located block is at position 10 or higher, so zero or less means there is no place to
    // write.
    if (!reader.file || reader.block_position <= 0) return ReaderFileError::WriteFailed;
    // Only the setting bytes are written; the signature in the file stays as it was, so the block
    // can be found again.
    if (!dos::write_at(*reader.file, reader.block_position, settings_bytes(block), common::kSettingsSize)) {
        return ReaderFileError::WriteFailed;
    }
    return ReaderFileError::None;
}

}  // namespace tavset
