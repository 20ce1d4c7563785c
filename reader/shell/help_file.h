// Reading "tavrin.hlp": the index of categories and the pages of one
// category's text. Every read is bounded by the file, so a damaged file
// gives short or empty pages, never a hang.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace tavrin {

struct HelpPage {
    int number = 0;                  // the page reached (a request past the end gives the last)
    bool last = true;                // ended by "*E" or the end of the file
    std::vector<std::string> lines;  // as stored, without the line end
};

class HelpFile {
public:
    bool open(const std::string& path);
    // Offset of the category's text; -1 when the index does not hold it
    // (also for a file without the "*I" line and for a damaged offset).
    int64_t find(int16_t category);
    // The first record whose name equals `name` exactly.
    int64_t find(const std::string& name);
    // Page `wanted` of the text starting at `start`.
    HelpPage read_page(int64_t start, int wanted, size_t max_lines);

private:
    enum class Line { Text, PageEnd, End };
    Line read_line(std::string& text);
    template <typename Match>
    int64_t search(Match match);

    dos::FilePtr file_;
};

}  // namespace tavrin
