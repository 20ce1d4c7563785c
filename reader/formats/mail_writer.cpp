/*
 * Turns messages into the text of a Mail file, gathered in one buffer that goes to the file in
 * large writes or, without a file, stays in memory as a part. A whole file takes header first,
 * then block_head, the text lines and block_end for each message; offset() just before block_head
 * tells where that block starts. Since the reader sees a long line as several pieces, text is cut
 * here at the same places, and a piece that would pass for a header line gets a blank in front.
 */
#include "reader/formats/mail_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "reader/mail/mail_format.h"

namespace tavrin {

namespace {

// The reader's Line buffer takes 199 characters of a line at a time.
constexpr size_t kPiece = kLineBufferSize - 1;
constexpr size_t kLabelWidth = 9;
// Label and value together fill one Line buffer at most: 9 + 190 = 199.
constexpr size_t kValueMax = kPiece - kLabelWidth;
constexpr char kSeparator[] = "                                   *---**---*";
constexpr size_t kSeparatorLength = sizeof kSeparator - 1;
constexpr const char* kLabels[] = {"   Area: ", " Msg No: ", "   From: ", "     To: ", "Subject: "};

}  // namespace

bool reads_as_header_line(const char* p, size_t n) {
    // The colon at column 7 is a cheap first test. The comparison stops there too, so "   From:"
    // counts with or without a blank after it.
    if (n >= 8 && p[7] == ':') {
        for (const char* label : kLabels)
            if (std::memcmp(p, label, 8) == 0) return true;
    }
    return n >= kSeparatorLength && p[0] == ' ' && std::memcmp(p, kSeparator, kSeparatorLength) == 0;
}

MailFileWriter::MailFileWriter(dos::File* f, std::string room) : f_(f), buffer_(std::move(room)) {
    buffer_.clear();
    // Room past the flush mark lets the put that crosses it add up to 64 KB without the buffer
    // growing.
    if (f_) buffer_.reserve(kFlushAt + (64u << 10));
}

bool MailFileWriter::flush() {
    // After a failure nothing more is written, but the bytes still count in flushed_ and the
    // buffer is emptied either way.
    if (!buffer_.empty() && !failed_ && f_) failed_ = f_->write(buffer_.data(), buffer_.size()) != buffer_.size();
    flushed_ += buffer_.size();
    buffer_.clear();
    return !failed_;
}

void MailFileWriter::put_written(const char* p, size_t n) {
    if (!f_ || n < (256u << 10)) return put(p, n);
    // A large part goes straight to the file, not through the buffer.
    flush();
    if (!failed_) failed_ = f_->write(p, n) != n;
    flushed_ += n;
}

void MailFileWriter::label_line(const char* label, std::string_view value) {
    // An empty value would trim to a line without its label's blank.
    if (value.empty()) return;
    put(label, kLabelWidth);
    put(value.data(), std::min(value.size(), kValueMax));
    end_line();
}

void MailFileWriter::header(const std::string& mark, int year, int month, int day, int hour, int minute,
                            int second, const std::string& from, const std::string& user) {
    char line[64];
    put("FASTMAIL ", 9);
    put(mark);
    end_line();
    std::snprintf(line, sizeof line, "Downloaded %02d/%02d/%04d - %02d:%02d:%02d", month % 100, day % 100,
                  year % 10000, hour % 100, minute % 100, second % 100);
    put(line, std::strlen(line));
    end_line();
    put("From ", 5);
    put(from);
    end_line();
    put("For ", 4);
    put(std::string_view(user).substr(0, kValueMax));
    end_line();
}

void MailFileWriter::block_head(std::string_view area, uint32_t number, int year, int month, int day,
                                std::string_view from, std::string_view to, std::string_view subject) {
    label_line(kLabels[0], area);
    // The number from column 9 (its last six digits), the date from column 16.
    char line[] = " Msg No:        00/00/00\r\n";
    // Digits come out lowest first and are turned round into the line: 1234567 leaves 234567, in
    // columns 9 to 14. The do loop gives 0 its one digit.
    char digits[8];
    int n = 0;
    uint32_t v = number % 1000000;
    do digits[n++] = char('0' + v % 10);
    while ((v /= 10) != 0);
    for (int i = 0; i < n; ++i) line[9 + i] = digits[n - 1 - i];
    int parts[3] = {month % 100, day % 100, year % 100};
    for (int i = 0; i < 3; ++i) {
        line[16 + 3 * i] = char('0' + parts[i] / 10);
        line[17 + 3 * i] = char('0' + parts[i] % 10);
    }
    put(line, sizeof line - 1);
    label_line(kLabels[2], from);
    label_line(kLabels[3], to);
    label_line(kLabels[4], subject);
    end_line();
}

void MailFileWriter::text_line(const char* p, size_t n, bool has_nul) {
    if (has_nul) {
        // NULs are written as blanks, so the look for header lines is at the line so written.
        std::string blanked(p, n);
        std::replace(blanked.begin(), blanked.end(), '\0', ' ');
        return text_line(blanked.data(), n, false);
    }
    if (n <= kPiece && !(n >= 8 && (p[7] == ':' || p[0] == ' ') && reads_as_header_line(p, n))) {
        // Most lines: one piece, plain text.
        put(p, n);
        end_line();
        return;
    }
    for (;;) {
        size_t piece = kPiece;
        // Tested afresh for each piece, as each starts a new Line buffer. The added blank takes
        // one of the 199 places: a 199-byte line that needs it goes out as the blank and 198
        // bytes, then 1 byte.
        if (reads_as_header_line(p, n)) {
            put(" ", 1);
            --piece;
        }
        if (n <= piece) {
            put(p, n);
            break;
        }
        put(p, piece);
        p += piece;
        n -= piece;
    }
    end_line();
}

size_t MailFileWriter::text_pieces(const char* p, size_t n) {
    size_t taken = 0;
    std::string piece_text;
    for (;;) {
        // Each piece is looked at as written, its NULs blanked.
        size_t look = std::min(n - taken, kPiece + 1);
        piece_text.assign(p + taken, look);
        std::replace(piece_text.begin(), piece_text.end(), '\0', ' ');
        size_t piece = kPiece;
        bool shifted = reads_as_header_line(piece_text.data(), look);
        if (shifted) --piece;
        // The last piece is left for text_line, which adds the line end: of 450 plain bytes two
        // pieces go out here and 398 is returned, so the rest starts on a piece boundary.
        if (n - taken <= piece) return taken;
        if (shifted) put(" ", 1);
        put(piece_text.data(), piece);
        taken += piece;
    }
}

void MailFileWriter::block_end() {
    put(kSeparator, kSeparatorLength);
    end_line();
}

}  // namespace tavrin
