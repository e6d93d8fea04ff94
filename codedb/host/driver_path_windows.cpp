/*
 * Gives the Windows driver its connection string in the system ANSI code page. A string that
 * converts whole is used as it is; otherwise only the DBQ file name is replaced by an ANSI name
 * from AnsiPath, DefaultDir is dropped, and every other attribute must convert on its own or the
 * whole string is refused with a reason.
 */
#include <string>
#include <string_view>

#include "codedb/host/ansi_path.h"
#include "codedb/host/driver_path.h"
#include "codedb/wire/connection_string.h"

namespace codedb::host {
namespace {

std::wstring ToWide(std::string_view text) {
  const std::u16string utf16 = text::ToUtf16(text);
  // Each UTF-16 unit is copied into a wchar_t, which is 16 bits on Windows.
  return std::wstring(utf16.begin(), utf16.end());
}

}  // namespace

std::optional<std::string> DriverConnectionString(const text::Text& connection_string,
                                                  text::Text& why) {
  if (auto ansi = ToAnsi(ToWide(connection_string))) return ansi;
  const text::Text file = wire::DatabaseFileOf(connection_string);
  // Without a database file there is no name to replace, so the string cannot be made ANSI.
  if (file.empty()) {
    why = CodePageLacks("the connection string");
    return std::nullopt;
  }
  // AnsiPath fills `why` itself when it fails.
  const std::optional<std::string> driver_file = AnsiPath(ToWide(file), SystemAnsiNaming(), why);
  if (!driver_file) return std::nullopt;
  std::string driver_string;
  bool first = true;
  for (const std::string_view attribute : wire::ConnectionAttributes(connection_string)) {
    // DefaultDir only serves names relative to it; the file's name is now
    // whole, or relative to the working folder, which a DefaultDir would move.
    if (wire::AttributeValue(attribute, "DEFAULTDIR")) continue;
    std::optional<std::string> part = wire::AttributeValue(attribute, "DBQ")
                                          ? std::optional<std::string>("DBQ=" + *driver_file)
                                          : ToAnsi(ToWide(attribute));
    if (!part) {
      why = CodePageLacks(attribute);
      return std::nullopt;
    }
    // Attributes are joined with ';', with none before the first.
    driver_string += (first ? "" : ";") + *part;
    first = false;
  }
  return driver_string;
}

}  // namespace codedb::host
