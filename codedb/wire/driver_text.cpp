#include "codedb/wire/driver_text.h"

#include <algorithm>
#include <cstdlib>

namespace codedb::wire {
namespace {

#ifndef _WIN32
// Read once, as the driver reads it: the setting it was started with.
const std::string& Setting() {
  static const std::string setting = [] {
    const char* value = std::getenv("MDBICONV");
    return std::string(value == nullptr ? "" : value);
  }();
  return setting;
}
#endif

DriverEncoding Encoding() {
#ifdef _WIN32
  return DriverEncoding::kProgramText;
#else
  static const DriverEncoding encoding = DriverEncodingOf(Setting().c_str());
  return encoding;
#endif
}

}  // namespace

DriverEncoding DriverEncodingOf(const char* setting) {
  if (setting == nullptr) return DriverEncoding::kUtf8;
  std::string name(setting);
  name.erase(std::min(name.find("//"), name.size()));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // The driver takes an empty setting for none.
  if (name.empty() || name == "UTF-8" || name == "UTF8") return DriverEncoding::kUtf8;
  for (const char* own : {"GBK", "CP936", "MS936", "WINDOWS-936", "GB18030"}) {
    if (name == own) return DriverEncoding::kProgramText;
  }
  return DriverEncoding::kUnreadable;
}

text::Text DriverEncodingProblem() {
#ifdef _WIN32
  return {};
#else
  if (Encoding() != DriverEncoding::kUnreadable) return {};
  return "the driver is set to speak " + Setting() +
         " (MDBICONV), which garbles or loses Chinese text; unset MDBICONV, or set it to UTF-8 or "
         "GBK";
#endif
}

std::string ToDriverText(std::string_view text) {
  if (Encoding() == DriverEncoding::kProgramText) return text::ReplaceStrayLeadBytes(text);
  return text::ToUtf8(text);
}

text::Text FromDriverText(std::string_view text) {
  if (Encoding() == DriverEncoding::kProgramText) return text::Text(text);
  return text::FromUtf8(text);
}

std::string ToDriverConnectionString(std::string_view text) {
#ifdef _WIN32
  return std::string(text);
#else
  return text::ToUtf8(text);
#endif
}

std::filesystem::path DriverFilePath(std::string_view text) {
#ifdef _WIN32
  const std::u16string utf16 = text::ToUtf16(text);
  return std::filesystem::path(std::wstring(utf16.begin(), utf16.end()));
#else
  return std::filesystem::path(text::ToUtf8(text));
#endif
}

}  // namespace codedb::wire
