// Writes a Mail file of the reader's own format from a packet of another:
// the four header lines, then message blocks whose text lines can never
// read as a header line or a separator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace tavrin {

class MailFileWriter {
public:
    // Into the file, 4 MB at a time; without one, into memory, as a part of
    // a Mail file written out later (`buffer`).
    // `room`: a buffer to write into, emptied first (its memory kept).
    explicit MailFileWriter(dos::File* f, std::string room = {});
    MailFileWriter(const MailFileWriter&) = delete;
    MailFileWriter& operator=(const MailFileWriter&) = delete;

    // "FASTMAIL <mark>", "Downloaded ...", "From <from>", "For <user>".
    void header(const std::string& mark, int year, int month, int day, int hour, int minute, int second,
                const std::string& from, const std::string& user);
    // The header lines of one block; a value left empty gets no line.
    void block_head(std::string_view area, uint32_t number, int year, int month, int day, std::string_view from,
                    std::string_view to, std::string_view subject);
    // One line of text without its line end, made safe: NULs become blanks,
    // and each piece the reader's Line buffer takes begins as text.
    void text_line(const char* p, size_t n, bool has_nul);
    void text_line(const char* p, size_t n) { text_line(p, n, std::memchr(p, 0, n) != nullptr); }
    // The first pieces of a line longer than one piece, as text_line would
    // write them, without a line end; the bytes taken. The rest follows in
    // a later text_line.
    size_t text_pieces(const char* p, size_t n);
    void block_end();
    // Bytes already written out in one piece (a part made in memory).
    void put_written(const char* p, size_t n);
    // Bytes written so far: the next block's offset in the file (or part).
    uint64_t offset() const { return flushed_ + buffer_.size(); }
    std::string& buffer() { return buffer_; }
    // False when a write failed; every later write is then dropped.
    bool flush();
    bool failed() const { return failed_; }

private:
    void put(const char* p, size_t n) {
        buffer_.append(p, n);
        if (f_ && buffer_.size() >= kFlushAt) flush();
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void end_line() { put("\r\n", 2); }
    void label_line(const char* label, std::string_view value);
    static constexpr size_t kFlushAt = 4u << 20;

    dos::File* f_;
    std::string buffer_;
    uint64_t flushed_ = 0;
    bool failed_ = false;
};

// Whether the start of a text line would read as a header line or a separator.
bool reads_as_header_line(const char* p, size_t n);

}  // namespace tavrin
