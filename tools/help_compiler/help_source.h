// The readable help source: sections of "@category NUMBER NAME" with their
// pages, parted by "@page"; cross-references written {Name}.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace helpc {

struct Source {
    std::string path;   // for messages
    std::string text;
};

struct Error {
    std::string path;
    int line = 0;
    std::string message;
    // "path:line: message"
    std::string text() const;
};

struct Reference {
    std::string name;
    std::string path;
    int line = 0;
};

struct Category {
    int16_t number = 0;
    std::string name;
    std::string path;   // where it is defined
    int line = 0;
    // Lines already in the help file's own form (carets, no line feed).
    std::vector<std::vector<std::string>> pages;
    std::vector<Reference> references;
};

// Parses one source file; problems found in it are added to `errors`.
std::vector<Category> parse_source(const Source& source, std::vector<Error>& errors);

// Converts one text line of the source into the help file's form: {Name}
// becomes ^Name^, {{ one brace, ^^ stays a shown caret. Returns false with
// a message when the line cannot be converted or does not fit the window.
bool convert_line(const std::string& line, std::string& out, std::vector<std::string>& references,
                  std::string& message);

}  // namespace helpc
