/*
 * Checks a database file cheaply before the driver opens it, so that a file that is plainly wrong
 * is refused with a reason. It checks the file's type and size, then the first 21 bytes of its
 * header page.
 */
#include "codedb/host/file_check.h"

#include <filesystem>
#include <fstream>
#include <string_view>

#include "codedb/wire/driver_text.h"

namespace codedb::host {
namespace {

// The header page: page 0 type and three fixed bytes, then the format name.
constexpr std::string_view kStart("\x00\x01\x00\x00", 4);
// Fifteen characters plus a zero byte, 16 bytes compared.
constexpr std::string_view kJetName("Standard Jet DB\0", 16);
constexpr std::string_view kAceName("Standard ACE DB\0", 16);
// The header is read up to and including this byte, 21 bytes in all.
constexpr std::size_t kVersionOffset = 0x14;
// A file must hold at least its header page, whose size depends on the format.
constexpr std::uintmax_t kJet3PageSize = 2048;
constexpr std::uintmax_t kJet4PageSize = 4096;

}  // namespace

text::Text NotAnAccessDatabase(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = wire::DriverFilePath(path);
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  // Opening a pipe or a device could wait for ever.
  if (status.type() != std::filesystem::file_type::regular) return "not a regular file";
  // A size that cannot be read counts as too short.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size < kJet3PageSize) return "too short to be an Access database";
  std::string header(kVersionOffset + 1, '\0');
  std::ifstream in(file, std::ios::binary);
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) {
    return "cannot be read";
  }
  // The format name is bytes 4 to 19, right after kStart.
  const std::string_view name = std::string_view(header).substr(kStart.size(), kJetName.size());
  if (!header.starts_with(kStart) || (name != kJetName && name != kAceName)) {
    return "not an Access database (no Jet or ACE header)";
  }
  // A zero version byte is taken as Jet 3 with 2048-byte pages; any other needs at least 4096
  // bytes.
  if (header[kVersionOffset] != 0 && size < kJet4PageSize) {
    return "too short to be an Access database";
  }
  return {};
}

}  // namespace codedb::host
