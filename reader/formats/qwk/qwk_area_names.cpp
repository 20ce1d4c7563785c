/*
 * Gives each conference a name no earlier one in the list has, by trying its own name first and
 * then adding its number. The result rests on the list and its order alone, so the same list gives
 * the same names again.
 */
#include "reader/formats/qwk/qwk_area_names.h"

#include "platform/ascii_case.h"
#include "reader/mail/message_labels.h"

namespace tavrin {

namespace {

bool taken(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (dos::same_ignoring_case(n, name)) return true;
    return false;
}

}  // namespace

std::vector<std::string> qwk_area_names(const std::vector<QwkConference>& conferences) {
    std::vector<std::string> names;
    names.reserve(conferences.size());
    for (const QwkConference& c : conferences) {
        std::string base = c.name.substr(0, kNameMax);
        // The Mail file's lines lose their trailing blanks.
        while (!base.empty() && base.back() == ' ') base.pop_back();
        std::string name = base;
        // A board's own "General (2)" may be there too: then "General (2.2)".
        for (int attempt = 1; taken(names, name); ++attempt) {
            std::string suffix = " (" + std::to_string(c.number) + (attempt > 1 ? "." + std::to_string(attempt) : "") + ")";
            // Cut from base, not from the last try, so suffixes do not pile up: with 100
            // characters and " (2)", 96 of base stay.
            name = base.substr(0, kNameMax - suffix.size()) + suffix;
        }
        names.push_back(name);
    }
    return names;
}

}  // namespace tavrin
