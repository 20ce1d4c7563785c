// The Line cache of the viewer: each line's offset is found once and each
// line is formatted once, kept until the message is left; the message itself
// is never held whole in memory.
#include <cstring>

#include "common/configuration_block.h"
#include "platform/memory_budget.h"
#include "platform/window_kit.h"
#include "reader/reading/viewer.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "reader/shell/text_helpers.h"

namespace tavrin {

namespace {

// One line is at most 99 characters; a longer physical line goes on as the next line.
constexpr int kViewerLineSize = 100;

void free_entries(LineCache& cache) {
    if (!cache.entries) return;
    for (uint32_t i = 0; i < cache.entry_count; ++i) platform::budget_free(cache.entries[i].text);
    platform::budget_free(cache.entries);
    cache.entries = nullptr;
}

// A line that filled the buffer may have left only its line end (or the LF
// of its CR LF) behind: that ends it, it is not an empty line of its own.
void take_line_end(dos::File& f, bool after_cr) {
    int64_t at = f.tell();
    int c = f.getc();
    if (!after_cr && c == '\r') c = f.getc();
    if (c != '\n') f.seek(at);  // the line goes on: the rest is the next line
}

// Reads the line that starts `offset` bytes into the message; false at the
// end of the source (a file shorter than its index says) or on a read error.
// `positioned`: the file already stands there (the line before was just read).
bool read_at(LineCache& cache, uint32_t offset, char* buf, bool positioned = false) {
    buf[0] = '\0';
    if (!positioned && !cache.source->seek(cache.start_offset + offset)) return false;
    ++cache.line_reads;
    dos::File& f = *cache.source;
    if (!f.gets(buf, kViewerLineSize) || f.error()) {
        buf[0] = '\0';
        return false;
    }
    size_t len = std::strlen(buf);
    if (len == size_t(kViewerLineSize - 1) && buf[len - 1] != '\n') take_line_end(f, buf[len - 1] == '\r');
    trim_line_end(buf);
    return true;
}

// The offset of the line after the one just read, relative to the message's
// start; false when it does not fit the table's 32 bits.
bool next_offset(LineCache& cache, uint32_t& offset) {
    int64_t pos = cache.source->tell() - cache.start_offset;
    if (pos <= 0 || pos > int64_t(UINT32_MAX)) return false;
    offset = uint32_t(pos);
    return true;
}

void remember_offset(LineCache& cache, uint32_t line, uint32_t offset) {
    if (cache.entries) {
        if (line < cache.entry_count && line == cache.known) {
            cache.entries[line].offset = offset;
            ++cache.known;
            ++cache.offsets_found;
        }
    } else {
        cache.hint_line = line;
        cache.hint_offset = offset;
    }
}

}  // namespace

LineCache::~LineCache() { free_entries(*this); }

void start_line_cache(dos::File* source, dos::FilePtr owned, int64_t start_offset, uint32_t line_count) {
    release_line_cache();
    LineCache& cache = reader().reading.cache;
    cache.source = source;
    cache.own_file = std::move(owned);
    cache.start_offset = start_offset;
    cache.entry_count = line_count;
    cache.hint_line = 0;
    cache.hint_offset = 0;
    cache.line_reads = 0;
    cache.offsets_found = 0;
    // Zero-filled: no text, no offset found yet; entry 0 is the start itself.
    cache.entries = line_count ? static_cast<LineCacheEntry*>(platform::budget_calloc(line_count, sizeof(LineCacheEntry)))
                               : nullptr;
    cache.known = cache.entries ? 1 : 0;
}

void release_line_cache() {
    LineCache& cache = reader().reading.cache;
    free_entries(cache);
    cache.known = 0;
    cache.entry_count = 0;
    cache.source = nullptr;
    cache.own_file.reset();  // a side file; the Mail file is never closed here
}

const char* read_viewer_line(int32_t line, uint8_t& attr) {
    ReadingState& rs = reader().reading;
    LineCache& cache = rs.cache;
    char* buf = rs.viewer_line;
    attr = colour(common::ViewWindow, common::NormalText);
    buf[0] = '\0';
    if (!cache.source || line < 0 || uint32_t(line) >= cache.entry_count) return buf;
    uint32_t n = uint32_t(line);
    if (cache.entries && cache.entries[n].text) return cache.entries[n].text;

    // Walk from the nearest line whose offset is known.
    uint32_t at = 0;
    uint32_t offset = 0;
    if (cache.entries) {
        at = n < cache.known ? n : cache.known - 1;
        offset = cache.entries[at].offset;
    } else if (cache.hint_line <= n) {
        at = cache.hint_line;
        offset = cache.hint_offset;
    }
    // Within one call nothing else moves the file, so only the first read seeks.
    bool positioned = false;
    while (at < n) {
        if (!read_at(cache, offset, buf, positioned) || !next_offset(cache, offset)) {
            buf[0] = '\0';  // past the end of the source: an empty row
            return buf;
        }
        positioned = true;
        ++at;
        remember_offset(cache, at, offset);
    }

    if (!read_at(cache, offset, buf, positioned)) return buf;
    // The same read gives the next line's offset, so drawing down a page reads each line once.
    uint32_t after = 0;
    if (cache.entries && n + 1 < cache.entry_count && next_offset(cache, after)) remember_offset(cache, n + 1, after);

    int cols = kit::screen_cols();
    if (cols >= 0 && std::strlen(buf) > size_t(cols)) buf[cols] = '\0';
    if (cache.entries) cache.entries[n].text = platform::budget_strdup(buf);  // none when short: read again next time
    return buf;
}

}  // namespace tavrin
