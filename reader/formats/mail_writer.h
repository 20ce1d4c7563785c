// Writes a Mail file of the reader's own format from a packet of another:
// the four header lines, then message blocks whose text lines can never
// read as a header line or a separator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos.h"

namespace tavrin {

class MailFileWriter {
public:
    explicit MailFileWriter(dos::File& f);
    MailFileWriter(const MailFileWriter&) = delete;
    MailFileWriter& operator=(const MailFileWriter&) = delete;

    // "FASTMAIL <mark>", "Downloaded ...", "From <from>", "For <user>".
    void header(const std::string& mark, int year, int month, int day, int hour, int minute, int second,
                const std::string& from, const std::string& user);
    // The header lines of one block; a value left empty gets no line.
    void block_head(const std::string& area, uint32_t number, int year, int month, int day,
                    const std::string& from, const std::string& to, const std::string& subject);
    // One line of text without its line end, made safe: NULs become blanks,
    // and each piece the reader's Line buffer takes begins as text.
    void text_line(const char* p, size_t n);
    // The first pieces of a line longer than one piece, as text_line would
    // write them, without a line end; the bytes taken. The rest follows in
    // a later text_line.
    size_t text_pieces(const char* p, size_t n);
    void block_end();
    // Bytes written so far: the next block's offset in the file.
    uint64_t offset() const { return flushed_ + used_; }
    // False when a write failed; every later write is then dropped.
    bool flush();
    bool failed() const { return failed_; }

private:
    void room(size_t n);
    void put(const char* p, size_t n);
    void put(const std::string& s) { put(s.data(), s.size()); }
    void end_line() { put("\r\n", 2); }
    void label_line(const char* label, const std::string& value);

    dos::File& f_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    uint64_t flushed_ = 0;
    bool failed_ = false;
};

// Whether the start of a text line would read as a header line or a separator.
bool reads_as_header_line(const char* p, size_t n);

}  // namespace tavrin
