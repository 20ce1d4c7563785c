/*
 * Checks a set of parsed help sources against one another and, when nothing is wrong, builds the
 * bytes of the help file in memory. compile() gathers the categories of all sources into one
 * vector before it looks at numbers, names or references, so a reference may point into a later
 * source. Errors pile up in the result instead of stopping the work, and lay_out() runs only when
 * there are none.
 */
#include "tools/help_compiler/help_compiler.h"

#include <cctype>
#include <map>

#include "reader/shell/help_file_format.h"

namespace helpc {

namespace {

const char kFirstLine[] = "*I Tavrin help file\n";

std::string where(const Category& c) { return c.path + ":" + std::to_string(c.line); }

}  // namespace

std::string lay_out(const std::vector<Category>& categories) {
    // The texts are built before the index because each record needs its text's offset, which
    // depends on the sizes of the texts before it.
    std::vector<std::string> texts;
    for (const auto& c : categories) {
        std::string t;
        for (size_t p = 0; p < c.pages.size(); ++p) {
            if (p > 0) t += std::string(help_format::kPageMarker) + "\n";
            for (const auto& line : c.pages[p]) t += line + "\n";
        }
        t += std::string(help_format::kEndMarker) + "\n";
        texts.push_back(std::move(t));
    }
    std::string out = kFirstLine;
    // The first text starts after the heading line and the whole index, closing record included.
    // Two categories with 36-byte records give 20 + 3 * 36 = 128; if the first text has 50 bytes,
    // the second starts at 178.
    int64_t offset = static_cast<int64_t>(out.size()) +
                     static_cast<int64_t>(categories.size() + 1) * sizeof(help_format::IndexRecord);
    for (size_t i = 0; i < categories.size(); ++i) {
        auto r = help_format::make_record(categories[i].number, categories[i].name, static_cast<int32_t>(offset));
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
        offset += static_cast<int64_t>(texts[i].size());
    }
    auto end = help_format::make_record(0, "", help_format::kEndOffset);
    out.append(reinterpret_cast<const char*>(&end), sizeof end);
    for (const auto& t : texts) out += t;
    return out;
}

Compiled compile(const std::vector<Source>& sources) {
    Compiled result;
    std::vector<Category> all;
    for (const auto& s : sources) {
        auto cats = parse_source(s, result.errors);
        for (auto& c : cats) all.push_back(std::move(c));
    }
    // Reported only when nothing else went wrong, since a rejected heading also leaves no
    // categories and has its own message.
    if (all.empty() && result.errors.empty()) {
        result.errors.push_back({sources.empty() ? "help" : sources.front().path, 1, "no @category in the help sources"});
    }

    // Both maps point into `all`, so it must not grow from here on. emplace keeps the first entry,
    // so a third duplicate is also reported against the first use.
    std::map<int, const Category*> by_number;
    std::map<std::string, const Category*> by_name;
    for (const auto& c : all) {
        auto n = by_number.emplace(c.number, &c);
        if (!n.second)
            result.errors.push_back({c.path, c.line, "category number " + std::to_string(c.number) +
                                                         " already used at " + where(*n.first->second)});
        auto m = by_name.emplace(c.name, &c);
        if (!m.second)
            result.errors.push_back(
                {c.path, c.line, "category name \"" + c.name + "\" already used at " + where(*m.first->second)});
    }
    // Names are compared exactly, as the reader looks them up.
    for (const auto& c : all) {
        for (const auto& r : c.references) {
            if (by_name.count(r.name)) continue;
            std::string hint;
            for (const auto& [name, cat] : by_name) {
                if (name.size() != r.name.size()) continue;
                bool same = true;
                for (size_t i = 0; i < name.size() && same; ++i)
                    same = std::tolower(static_cast<unsigned char>(name[i])) ==
                           std::tolower(static_cast<unsigned char>(r.name[i]));
                if (same) hint = " (letter case differs from \"" + name + "\")";
            }
            result.errors.push_back({r.path, r.line, "unknown cross-reference {" + r.name + "}" + hint});
        }
    }
    if (result.ok()) result.bytes = lay_out(all);
    return result;
}

}  // namespace helpc
