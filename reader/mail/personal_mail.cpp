/*
 * Picks out the received messages marked as addressed to the user, across the lists of all areas.
 * Counting and collecting both ask first whether the needed lists are in memory, then put each
 * record to the same test, so the count shown and the messages collected agree. The result is
 * pairs of area and index, which hold good only while those lists keep their places.
 */
#include "reader/mail/personal_mail.h"

#include <algorithm>
#include <new>

namespace tavrin {

bool is_personal(const AreaRecord& area, int32_t index) {
    if (!area.messages || index < 0 || index >= area.message_count || index >= area.list_length) return false;
    const MessageRecord& m = area.messages[index];
    return (m.flags & kToUser) && !(m.flags & kOwnNew);
}

bool personal_mail_possible(const MessageIndex& index) {
    if (!index.areas || index.area_count <= 0) return false;
    // A null list rules the view out only where list_length says there is something to hold; an
    // empty area does no harm.
    for (int32_t a = 0; a < index.area_count; ++a)
        if (index.areas[a].list_length > 0 && !index.areas[a].messages) return false;
    return true;
}

PersonalCounts count_personal_mail(const MessageIndex& index) {
    PersonalCounts counts;
    if (!personal_mail_possible(index)) return counts;
    for (int32_t a = 0; a < index.area_count; ++a) {
        const AreaRecord& area = index.areas[a];
        for (int32_t i = 0; i < area.message_count && i < area.list_length; ++i) {
            if (!is_personal(area, i)) continue;
            uint8_t flags = area.messages[i].flags;
            ++counts.messages;
            // A killed message is not unread even if it was never opened, though it still counts
            // in messages.
            if (!(flags & (kRead | kKilled))) ++counts.unread;
            if (flags & kReplied) ++counts.replies;
        }
    }
    return counts;
}

bool collect_personal_mail(const MessageIndex& index, std::vector<MessageRef>& out) {
    out.clear();
    if (!personal_mail_possible(index)) return false;
    try {
        for (int32_t a = 0; a < index.area_count; ++a) {
            const AreaRecord& area = index.areas[a];
            for (int32_t i = 0; i < area.message_count && i < area.list_length; ++i)
                if (is_personal(area, i)) out.push_back(MessageRef{a, i});
        }
        // Areas interleave in the Mail file: its order is that of the offsets.
        std::stable_sort(out.begin(), out.end(), [&](const MessageRef& x, const MessageRef& y) {
            // Equal offsets keep the order of the loops above, area by area, because the sort is
            // stable.
            return index.areas[x.area].messages[x.index].offset < index.areas[y.area].messages[y.index].offset;
        });
    } catch (const std::bad_alloc&) {
        out = {};
        return false;
    }
    return true;
}

}  // namespace tavrin
