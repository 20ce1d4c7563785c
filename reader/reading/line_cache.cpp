// The Line cache of the viewer: each row's offset is found once and each
// row is formatted once, kept until the message is left; the message itself
// is never held whole in memory.
#include <cstring>

#include "common/configuration_block.h"
#include "platform/memory_budget.h"
#include "platform/window_kit.h"
#include "reader/reading/message_rows.h"
#include "reader/reading/viewer.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

void free_entries(LineCache& cache) {
    if (!cache.entries) return;
    for (uint32_t i = 0; i < cache.known; ++i) platform::budget_free(cache.entries[i].text);
    platform::budget_free(cache.entries);
    cache.entries = nullptr;
}

RowSource source_of(LineCache& cache) {
    RowSource src;
    src.file = cache.source;
    src.start_offset = cache.start_offset;
    src.ends_at_separator = !cache.own_file;
    src.width = cache.width;
    src.blank_rows_until = cache.blank_rows_until;
    src.line_reads = &cache.line_reads;
    src.view = cache.view;
    src.show_control = cache.show_control;
    src.base_attr = cache.base_attr;
    src.control_attr = cache.control_attr;
    return src;
}

// Room for one more row; a table that cannot grow keeps what it has and the
// rows after it are walked from the trail.
bool table_room(LineCache& cache) {
    if (cache.known < cache.entry_count) return true;
    if (cache.entry_count >= UINT32_MAX / 2) return false;
    uint32_t more = cache.entry_count * 2;
    void* grown = platform::budget_realloc(cache.entries, size_t(more) * sizeof(LineCacheEntry));
    if (!grown) return false;
    cache.entries = static_cast<LineCacheEntry*>(grown);
    cache.entry_count = more;
    return true;
}

void remember_start(LineCache& cache, uint32_t row, RowStart at) {
    if (cache.entries && row == cache.known && table_room(cache)) {
        cache.entries[row] = LineCacheEntry{nullptr, at};
        ++cache.known;
        ++cache.offsets_found;
        return;
    }
    if (row < cache.known) return;
    // The trail only moves on: a row before it (drawn on the way back) leaves it alone.
    if (row < cache.trail_end) return;
    if (row != cache.trail_end) cache.trail_begin = row;
    cache.trail[row % LineCache::kTrailRows] = at;
    cache.trail_end = row + 1;
    if (cache.trail_end - cache.trail_begin > LineCache::kTrailRows) cache.trail_begin = cache.trail_end - LineCache::kTrailRows;
}

void row_exists(LineCache& cache, uint32_t row) {
    if (row >= cache.rows_seen) cache.rows_seen = row + 1;
}

void end_at(LineCache& cache, uint32_t row) {
    cache.end_found = true;
    cache.rows_seen = row;
}

// Reads row n into buf, walking from the nearest row whose start is known;
// false past the message's end. `next_out`: where the row after it begins.
bool reach_row(LineCache& cache, uint32_t n, char* buf, RowStart* next_out = nullptr, uint8_t* attrs = nullptr) {
    buf[0] = '\0';
    if (!cache.source || (cache.end_found && n >= cache.rows_seen)) return false;
    uint32_t at = 0;
    RowStart start;
    if (cache.known > 0) {
        at = n < cache.known ? n : cache.known - 1;
        start = cache.entries[at].at;
    }
    if (n >= cache.known && cache.trail_end > cache.trail_begin) {
        uint32_t t = n < cache.trail_end ? n : cache.trail_end - 1;
        if (t >= cache.trail_begin && (cache.known == 0 || t > at)) {
            at = t;
            start = cache.trail[t % LineCache::kTrailRows];
        }
    }
    RowSource src = source_of(cache);
    // Within one call nothing else moves the file, so only the first read seeks.
    bool positioned = false;
    RowStart next;
    for (;;) {
        bool ok = read_row(src, start, at == n ? buf : nullptr, next, positioned, at == n ? attrs : nullptr);
        cache.blank_rows_until = src.blank_rows_until;
        if (!ok) {
            end_at(cache, at);
            buf[0] = '\0';
            return false;
        }
        row_exists(cache, at);
        // The same read gives the next row's start, so drawing down a page reads each row once.
        remember_start(cache, at + 1, next);
        if (at == n) {
            if (next_out) *next_out = next;
            return true;
        }
        positioned = true;
        start = next;
        ++at;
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
    cache.width = row_width();
    cache.trail_begin = 0;
    cache.trail_end = 0;
    cache.line_reads = 0;
    cache.offsets_found = 0;
    cache.rows_seen = 0;
    cache.end_found = false;
    cache.blank_rows_until = 0;
    ReadingState& rs = reader().reading;
    cache.view = rs.code_view;
    cache.show_control = rs.show_control;
    cache.base_attr = colour(common::ViewWindow, common::NormalText);
    cache.control_attr = colour(common::ViewWindow, common::HighlightedText);
    // Most lines are one row; the table grows when wrapping makes more.
    uint32_t room = line_count < UINT32_MAX - 16 ? line_count + 16 : line_count;
    cache.entries = static_cast<LineCacheEntry*>(platform::budget_malloc(size_t(room) * sizeof(LineCacheEntry)));
    cache.entry_count = cache.entries ? room : 0;
    cache.known = 0;
    if (cache.entries) {
        cache.entries[0] = LineCacheEntry{};  // row 0 begins the message
        cache.entries[0].at.colour = CodeColour{cache.base_attr, 0};
        cache.known = 1;
    }
}

void restart_viewer_rows() {
    LineCache& cache = reader().reading.cache;
    if (!cache.source) return;
    dos::File* source = cache.source;
    dos::FilePtr owned = std::move(cache.own_file);
    int64_t start = cache.start_offset;
    uint32_t room = cache.entry_count > 16 ? cache.entry_count - 16 : 0;
    start_line_cache(source, std::move(owned), start, room);
}

void restart_viewer_rows_at_top(SelectionList& list) {
    uint32_t offset = 0;
    bool top_known = viewer_row_offset(list.selected - list.selected_row + 1, offset);
    restart_viewer_rows();
    int32_t top = top_known ? viewer_row_holding(offset, 0) : 0;
    list.count = 0;  // counted again as the rows are found
    list.selected = top < 0 ? 0 : top;
    list.selected_row = 1;
}

void rewrap_line_cache(SelectionList& list) {
    LineCache& cache = reader().reading.cache;
    if (!cache.source || cache.width == row_width()) return;
    restart_viewer_rows_at_top(list);  // at the new width
}

void release_line_cache() {
    LineCache& cache = reader().reading.cache;
    free_entries(cache);
    cache.known = 0;
    cache.entry_count = 0;
    cache.rows_seen = 0;
    cache.end_found = false;
    cache.source = nullptr;
    cache.own_file.reset();  // a side file; the Mail file is never closed here
}

int32_t viewer_rows_to(int32_t want) {
    LineCache& cache = reader().reading.cache;
    if (!cache.end_found && cache.source && want > 0 && cache.rows_seen < uint32_t(want)) {
        char buf[kRowBufferSize];
        reach_row(cache, uint32_t(want) - 1, buf);  // one walk, the file read straight on
    }
    return int32_t(cache.rows_seen > uint32_t(INT32_MAX) ? INT32_MAX : cache.rows_seen);
}

bool viewer_row_offset(int32_t row, uint32_t& offset) {
    LineCache& cache = reader().reading.cache;
    if (row < 0 || !cache.source) return false;
    char buf[kRowBufferSize];
    if (!reach_row(cache, uint32_t(row), buf)) return false;
    uint32_t n = uint32_t(row);
    if (n < cache.known) {
        offset = cache.entries[n].at.offset;
        return true;
    }
    if (n >= cache.trail_begin && n < cache.trail_end) {
        offset = cache.trail[n % LineCache::kTrailRows].offset;
        return true;
    }
    return false;
}

int32_t viewer_row_holding(uint32_t offset, int32_t from) {
    LineCache& cache = reader().reading.cache;
    if (from < 0 || !cache.source) return -1;
    char buf[kRowBufferSize];
    RowStart next;
    int32_t last = -1;
    for (uint32_t r = uint32_t(from); r < uint32_t(INT32_MAX); ++r) {
        if (!reach_row(cache, r, buf, &next)) break;
        last = int32_t(r);
        if (next.offset > offset) break;
    }
    return last;
}

const char* read_viewer_line(int32_t line, uint8_t& attr) {
    ReadingState& rs = reader().reading;
    LineCache& cache = rs.cache;
    char* buf = rs.viewer_line;
    attr = colour(common::ViewWindow, common::NormalText);
    buf[0] = '\0';
    if (!cache.source || line < 0) return buf;
    const bool coded = cache.view != CodeView::Raw;
    uint32_t n = uint32_t(line);
    if (n < cache.known && cache.entries[n].text) {
        const char* text = cache.entries[n].text;
        if (coded) rs.viewer.row_attrs = reinterpret_cast<const uint8_t*>(text + std::strlen(text) + 1);
        return text;
    }
    uint8_t* attrs = coded ? rs.viewer_attrs : nullptr;
    if (!reach_row(cache, n, buf, nullptr, attrs)) return buf;  // past the end: an empty row
    if (coded) rs.viewer.row_attrs = attrs;
    if (n < cache.known) {  // none when short: read again next time
        size_t len = std::strlen(buf);
        size_t size = coded ? 2 * len + 1 : len + 1;
        char* kept = static_cast<char*>(platform::budget_malloc(size));
        if (kept) {
            std::memcpy(kept, buf, len + 1);
            if (coded) std::memcpy(kept + len + 1, attrs, len);
        }
        cache.entries[n].text = kept;
    }
    return buf;
}

}  // namespace tavrin
