#pragma once
// The connection string as the driver takes it, the database file named so
// that the driver can open it.
#include <optional>
#include <string>

#include "text/text.h"

namespace codedb::host {

// `connection_string` in the driver's own text; nullopt, with why, when the
// driver can be given no name of its database file.
std::optional<std::string> DriverConnectionString(const text::Text& connection_string,
                                                  text::Text& why);

}  // namespace codedb::host
