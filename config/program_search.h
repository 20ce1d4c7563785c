// Looking a file up as the DOS loader would: the name as given (the current
// directory), then in each directory of the PATH.
#pragma once
#include <string>

namespace tavset {

// The PATH entry joined with a name: a backslash between them unless the
// entry already ends with a colon, a slash or a backslash.
std::string join_path_entry(const std::string& entry, const std::string& name);

// The first existing file (not a directory) of that name: the bare name,
// then along the PATH; "" when there is none.
std::string find_on_path(const std::string& name);

}  // namespace tavset
