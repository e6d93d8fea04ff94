#pragma once
// Rules for table and column names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/jet4/jet4_format.h"

namespace jet4 {

inline constexpr std::size_t kMaxColumns = 255;
inline constexpr std::size_t kMaxNameLength = 64;

// Returns the name as UTF-16, or throws WriteError ("<what> ...") when it is
// empty, too long, not UTF-8, or holds a control character, . ! ` [ ] or a leading space.
std::u16string CheckName(const std::string& name, const std::string& what);

// Names compare without regard to ASCII case.
std::u16string FoldName(std::u16string name);

// A name that CheckName accepts as the format stores it in a table definition:
// UCS-2, or in Jet 3 code page 936. Throws WriteError ("<what> ...") for a
// character that code page lacks.
std::vector<std::uint8_t> StoredName(const Format& format, const std::string& name,
                                     const std::string& what);

}  // namespace jet4
