#pragma once
// Rules for table and column names.
#include <cstddef>
#include <string>

namespace jet4 {

inline constexpr std::size_t kMaxColumns = 255;
inline constexpr std::size_t kMaxNameLength = 64;

// Returns the name as UTF-16, or throws WriteError ("<what> ...") when it is
// empty, too long, not UTF-8, or holds a control character, . ! ` [ ] or a leading space.
std::u16string CheckName(const std::string& name, const std::string& what);

// Names compare without regard to ASCII case.
std::u16string FoldName(std::u16string name);

}  // namespace jet4
