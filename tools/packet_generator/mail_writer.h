// Writes a FASTMAIL Mail file: the four header lines, then message blocks
// ended by the separator line.
#pragma once
#include <cstdint>
#include <string>

namespace tavgen {

struct MailOptions {
    std::string output = "MAIL0001.TXT";
    uint64_t size = 0;             // approximate bytes; 0: decided by the message count
    uint64_t messages = 0;         // 0: as many as the size needs (1000 without a size)
    int areas = 10;
    uint64_t seed = 1;
    std::string user = "First User";
    int month = 3, day = 15, year = 1990;
    int hour = 14, minute = 30, second = 24;
    int net = 123, node = 456;
    bool lf = false;               // LF line ends instead of CR LF
    bool interleave = false;       // areas mixed instead of one run per area
    uint64_t huge_lines = 0;       // one extra message of this many body lines
    double long_lines = 2.0;       // percent of body lines longer than 199 characters
    double to_user = 5.0;          // percent of messages to the user
    double replies = 55.0;         // percent of messages that continue a thread
    bool colours = false;          // board colour codes (ANSI, Ctrl-A, pipe, @X) in the texts
};

struct MailSummary {
    uint64_t bytes = 0;
    uint64_t messages = 0;
    int areas = 0;
    std::string largest_area;
    uint64_t largest_count = 0;
};

// False (after a message on standard error) when the file cannot be written.
bool write_mail_file(const MailOptions& options, MailSummary& summary);

}  // namespace tavgen
