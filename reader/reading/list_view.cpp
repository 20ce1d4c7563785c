/*
 * Maps the rows on the screen to indices in the current area's list and back, through one shared
 * view. Each change of order, filter or list length rebuilds both tables whole; nothing is patched
 * in place. The lookups test the view first and, when it does not fit the current area, take row
 * and index as the same number.
 */
#include "reader/reading/list_view.h"

#include <algorithm>
#include <new>

#include "reader/reading/list_order.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr const char* kNoMemoryToSort = "Not enough memory to sort";

ListView& view() { return reader().reading.view; }

// The view belongs to the area shown and to its list as it is now.
bool view_valid() {
    // A list that grew or shrank since the last build fails the size test, so stale indices are
    // not used.
    const ListView& v = view();
    const AreaRecord* a = reader().reading.current_area;
    return v.area && v.area == a && a->messages && v.row_of.size() == size_t(a->list_length);
}

int32_t length_of(const AreaRecord* a) { return a && a->messages ? a->list_length : 0; }

// `kept` (sized to the list) flags what stays shown.
void build(AreaRecord& area, const std::vector<char>* kept) {
    ListView& v = view();
    // Cleared until both tables are complete, so a build that runs out of memory leaves no
    // half-made view in use.
    v.area = nullptr;
    try {
        std::vector<int32_t> all;
        if (!order_records(area, ListOrder(area.list_order), all)) throw std::bad_alloc();
        v.rows.clear();
        if (!area.unread_only) {
            v.rows.swap(all);
        } else {
            v.rows.reserve(all.size());
            for (int32_t i : all)
                if (shown_when_unread_only(area, i) || (kept && (*kept)[size_t(i)])) v.rows.push_back(i);
        }
        // With three records and rows {2, 0}, row_of becomes {1, -1, 0}.
        v.row_of.assign(size_t(length_of(&area)), -1);
        for (size_t r = 0; r < v.rows.size(); ++r) v.row_of[size_t(v.rows[r])] = int32_t(r);
        v.area = &area;
    } catch (const std::bad_alloc&) {
        // The file's order needs no memory: the list goes on in it.
        v.rows = {};
        v.row_of = {};
        area.list_order = 0;
        area.unread_only = 0;
        show_error(kNoMemoryToSort);
    }
}

// What the view shows now, as flags over the area's list after a record at
// `removed` (if any) went.
std::vector<char> shown_now(const AreaRecord& area, int32_t removed) {
    std::vector<char> kept(size_t(length_of(&area)), 0);
    const ListView& v = view();
    // Only the area is compared: the list's length has already changed when a record was added or
    // removed, so view_valid() would refuse the old rows needed here.
    if (v.area != &area) return kept;
    for (int32_t j : v.rows) {
        if (j == removed) continue;
        // The old rows still count the removed record: with 2 removed, old index 3 is now 2.
        if (removed >= 0 && j > removed) --j;
        if (j >= 0 && size_t(j) < kept.size()) kept[size_t(j)] = 1;
    }
    return kept;
}

}  // namespace

bool shown_when_unread_only(const AreaRecord& area, int32_t index) {
    const MessageRecord& m = area.messages[index];
    if (m.flags & kMarked) return true;
    return index < area.message_count && !(m.flags & (kRead | kKilled | kOwnNew));
}

void make_list_view(AreaRecord& area, bool keep_shown, int32_t also) {
    if (!area.messages) {
        view() = ListView{};
        return;
    }
    // Flags are taken before build() overwrites the rows they come from.
    std::vector<char> kept = keep_shown ? shown_now(area, -1) : std::vector<char>(size_t(area.list_length), 0);
    if (also >= 0 && size_t(also) < kept.size()) kept[size_t(also)] = 1;
    build(area, &kept);
}

void view_record_added(AreaRecord& area) {
    std::vector<char> kept = shown_now(area, -1);
    // The new record is last and shows even where unread only would hide it.
    if (!kept.empty()) kept.back() = 1;
    build(area, &kept);
}

void view_record_removed(AreaRecord& area, int32_t index) {
    std::vector<char> kept = shown_now(area, index);
    build(area, &kept);
}

int32_t view_count() {
    if (view_valid()) return int32_t(view().rows.size());
    return length_of(reader().reading.current_area);
}

int32_t view_index(int32_t row) {
    if (row < 0 || row >= view_count()) return -1;
    return view_valid() ? view().rows[size_t(row)] : row;
}

int32_t view_row(int32_t index) {
    if (index < 0 || index >= length_of(reader().reading.current_area)) return -1;
    return view_valid() ? view().row_of[size_t(index)] : index;
}

int32_t view_step(int32_t index, int32_t step) {
    int32_t row = view_row(index);
    if (row < 0) return -1;
    // Stepping back from row 0 asks for row -1, which view_index() turns into -1.
    return view_index(row + step);
}

}  // namespace tavrin
