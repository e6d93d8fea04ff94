#pragma once
// The bytes of a CSV file as UTF-8 text. Excel on a Chinese Windows saves CSV
// in code page 936 (GBK); other programs save UTF-8, with or without a BOM.
#include <optional>
#include <string>
#include <string_view>

namespace mdbwrite {

enum class CsvEncoding {
  kDetect,  // UTF-8 when the bytes are valid UTF-8, else GB18030
  kUtf8,
  kGb18030,  // which GBK is part of
};

// "utf-8" or "gb18030" (also "utf8" and "gbk"), in any case; nullopt for anything else.
std::optional<CsvEncoding> ParseEncodingName(std::string_view name);

// The text without its byte order mark, as UTF-8. Throws CsvError at the line
// and column of the first bytes the encoding does not allow.
std::string CsvTextAsUtf8(std::string_view bytes, CsvEncoding encoding);

}  // namespace mdbwrite
