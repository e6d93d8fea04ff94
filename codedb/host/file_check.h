#pragma once
#include "text/text.h"

namespace codedb::host {

// Why the file at `path` is plainly not an Access database: not a regular
// file, too short for its header page, or without the header's signature.
// Empty when it may be one, and for a path that is not there: the driver
// looks for such a file in places of its own.
text::Text NotAnAccessDatabase(const std::string& path);

}  // namespace codedb::host
