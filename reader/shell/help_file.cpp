#include "reader/shell/help_file.h"

#include "reader/shell/help_file_format.h"

namespace tavrin {

bool HelpFile::open(const std::string& path) {
    file_ = dos::open_file(path, "rb");
    return file_ != nullptr;
}

HelpFile::Line HelpFile::read_line(std::string& text) {
    text.clear();
    // As fgets with 80 bytes: at most 79, line feed included; the rest of a
    // longer line is read as the next one.
    bool any = false;
    for (int n = 0; n < help_format::kMaxLine; ++n) {
        int c = file_->getc();
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        text += static_cast<char>(c);
    }
    if (!any) return Line::End;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Markers count only at the very start of a line and only in upper case.
    if (text.rfind(help_format::kPageMarker, 0) == 0) return Line::PageEnd;
    if (text.rfind(help_format::kEndMarker, 0) == 0) return Line::End;
    return Line::Text;
}

template <typename Match>
int64_t HelpFile::search(Match match) {
    if (!file_ || !file_->seek(0)) return -1;
    std::string first;
    if (read_line(first) != Line::Text || first.rfind(help_format::kIndexMarker, 0) != 0) return -1;
    help_format::IndexRecord r;
    while (file_->read(&r, sizeof r) == sizeof r) {
        int32_t offset = help_format::record_offset(r);
        if (offset == help_format::kEndOffset) return -1;
        if (match(r)) return offset < 0 ? -1 : offset;
    }
    return -1;
}

int64_t HelpFile::find(int16_t category) {
    return search([category](const help_format::IndexRecord& r) { return help_format::record_category(r) == category; });
}

int64_t HelpFile::find(const std::string& name) {
    return search([&name](const help_format::IndexRecord& r) { return help_format::record_name(r) == name; });
}

HelpPage HelpFile::read_page(int64_t start, int wanted, size_t max_lines) {
    HelpPage page;
    if (!file_ || start < 0 || !file_->seek(start)) return page;
    std::string text;
    // Skip "*P" lines up to the page asked for; the last page found serves a request past the end.
    int64_t page_start = start;
    while (page.number < wanted) {
        Line kind = read_line(text);
        if (kind == Line::End) break;
        if (kind == Line::PageEnd) {
            ++page.number;
            page_start = file_->tell();
        }
    }
    if (!file_->seek(page_start)) return page;
    for (;;) {
        Line kind = read_line(text);
        if (kind == Line::End) break;
        if (kind == Line::PageEnd) {
            page.last = false;
            break;
        }
        // Rows past the window are read through to find the page's end, not kept.
        if (page.lines.size() < max_lines) page.lines.push_back(text);
    }
    return page;
}

}  // namespace tavrin
