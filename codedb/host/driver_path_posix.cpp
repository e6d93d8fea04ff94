#include "codedb/host/driver_path.h"
#include "codedb/wire/driver_text.h"

namespace codedb::host {

// The driver opens file names in UTF-8, which has every character.
std::optional<std::string> DriverConnectionString(const text::Text& connection_string,
                                                  text::Text&) {
  return wire::ToDriverConnectionString(connection_string);
}

}  // namespace codedb::host
