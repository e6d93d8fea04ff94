#include "codedb/driver_text.h"
#include "codedb/host/driver_path.h"

namespace codedb {

// The driver opens file names in UTF-8, which has every character.
std::optional<std::string> DriverConnectionString(const text::Text& connection_string,
                                                  text::Text&) {
  return ToDriverConnectionString(connection_string);
}

}  // namespace codedb
