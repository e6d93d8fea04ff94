// The bytes themselves: text forms, dates, rows, long values, usage maps and the
// header, checked with a small page parser of the test's own.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <set>

#include "tests/support/temp_dir.h"
#include "tests/writer/readers.h"
#include "tests/writer/test_tables.h"
#include "tools/jet4/cell_encoder.h"
#include "tools/jet4/text_codec.h"
#include "tools/mdbwrite/babm_generator.h"

namespace writer_test {
namespace {

using jet4::ColumnType;
using jet4::Null;
using jet4::Table;

// Page size of the Access2000 files that Pages parses; the header test handles the 2048-byte pages
// of the other format on its own.
constexpr std::size_t kPage = 4096;

// A written file, read page by page.
struct Pages {
  // Holds the whole file in memory; count() rounds down, so a partial trailing page would not be
  // counted.
  explicit Pages(const std::string& path) : b(ReadFileBytes(path)) {}
  std::uint32_t count() const { return static_cast<std::uint32_t>(b.size() / kPage); }
  std::uint8_t U8(std::uint32_t page, std::size_t off) const {
    // std::string::at throws std::out_of_range when a wrong pointer leads past the file, failing
    // the test instead of reading stray memory.
    return static_cast<std::uint8_t>(b.at(page * kPage + off));
  }
  std::uint16_t U16(std::uint32_t page, std::size_t off) const {
    // Little-endian: the byte at off is the low byte. U32 builds on this the same way.
    return U8(page, off) | (U8(page, off + 1) << 8);
  }
  std::uint32_t U32(std::uint32_t page, std::size_t off) const {
    return U16(page, off) | (static_cast<std::uint32_t>(U16(page, off + 2)) << 16);
  }
  // The row count of a data page is the 16-bit value at offset 12.
  std::size_t Rows(std::uint32_t page) const { return U16(page, 12); }
  // [start, end) of a row on a data page.
  std::pair<std::size_t, std::size_t> Row(std::uint32_t page, std::size_t row) const {
    // The row offset table starts at 14, one 16-bit entry per row, and only the low 13 bits are
    // the offset, so flag bits are masked off. Rows fill the page from its end downward: row 0
    // ends at the page end and each later row ends where the one before it starts. Offsets 4000
    // and 3900 give row 0 = [4000, 4096) and row 1 = [3900, 4000).
    const std::size_t start = U16(page, 14 + 2 * row) & 0x1FFF;
    const std::size_t end = row == 0 ? kPage : U16(page, 14 + 2 * (row - 1)) & 0x1FFF;
    return {start, end};
  }
  std::string RowBytes(std::uint32_t pointer) const {
    // A row pointer keeps the page number in its upper 24 bits and the row index in its low 8
    // bits.
    const auto [s, e] = Row(pointer >> 8, pointer & 0xFF);
    return b.substr((pointer >> 8) * kPage + s, e - s);
  }
  // Scans every page and keeps the data pages, type byte 0x01, whose bytes 4..7 name the given
  // table definition page as owner.
  std::set<std::uint32_t> DataPagesOf(std::uint32_t tdef) const {
    std::set<std::uint32_t> out;
    for (std::uint32_t p = 0; p < count(); ++p) {
      if (U8(p, 0) == 0x01 && U32(p, 4) == tdef) out.insert(p);
    }
    return out;
  }
  // Pages marked in the usage map row the pointer refers to.
  std::set<std::uint32_t> MapPages(std::uint32_t pointer) const {
    const std::string row = RowBytes(pointer);
    std::set<std::uint32_t> out;
    auto u32 = [&](std::size_t off) {
      std::uint32_t v = 0;
      // Little-endian read of four bytes taken from the row copy rather than from the page.
      for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(row[off + i]);
      return v;
    };
    if (row[0] == 0) {
      const std::uint32_t start = u32(1);
      for (std::size_t i = 5; i < row.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
          if ((static_cast<std::uint8_t>(row[i]) >> bit) & 1)
            out.insert(start + static_cast<std::uint32_t>((i - 5) * 8 + bit));
        }
      }
    } else {
      // The condition keeps the whole 4-byte slot inside the row, and a zero slot means no map
      // page for that range.
      for (std::size_t slot = 0; 1 + 4 * slot + 4 <= row.size(); ++slot) {
        const std::uint32_t mp = u32(1 + 4 * slot);
        if (mp == 0) continue;
        EXPECT_EQ(U8(mp, 0), 0x05) << "usage map page " << mp;
        for (std::size_t i = 4; i < kPage; ++i) {
          for (int bit = 0; bit < 8; ++bit) {
            if ((U8(mp, i) >> bit) & 1)
              out.insert(static_cast<std::uint32_t>(slot * (kPage - 4) * 8 + (i - 4) * 8 + bit));
          }
        }
      }
    }
    return out;
  }
  std::string b;
};

// Finds the table in MSysObjects by comparing column 11 with the name and parses column 6 as its
// id. Callers use that id as the page number of the table definition. It throws when no row
// matches.
std::uint32_t TableId(const std::string& file, const std::string& table) {
  for (const auto& r : MdbReader(file, "rows", "MSysObjects")) {
    if (r[11] == table) return static_cast<std::uint32_t>(std::stoul(*r[6]));
  }
  throw std::runtime_error("no table " + table);
}

// Adapts the shared Hex helper to the byte vector that EncodeJetText fills.
std::string HexOf(const std::vector<std::uint8_t>& b) { return Hex(b); }

// One text-encoding case: the UTF-16 input, whether the compressed form may be used, and the exact
// stored bytes as lowercase hex.
struct TextCase {
  const char* name;
  std::u16string text;
  bool allow_compression;
  const char* stored_hex;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextForm : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextForm, StoresExpectedBytes) {
  std::vector<std::uint8_t> out;
  // Returns false when the text has no form the encoder can write, so the asserted true also
  // guards the comparison that follows.
  ASSERT_TRUE(jet4::EncodeJetText(GetParam().text, GetParam().allow_compression, out));
  EXPECT_EQ(HexOf(out), GetParam().stored_hex);
}

INSTANTIATE_TEST_SUITE_P(
    Jet4, TextForm,
    ::testing::Values(
        TextCase{"ascii_compressed", u"abc", true, "fffe616263"},
        TextCase{"ascii_uncompressed_when_not_allowed", u"abc", false, "610062006300"},
        TextCase{"cjk_stays_two_byte", u"急性", true, "25602760"},
        TextCase{"short_mix_not_worth_compressing", u"a急", true, "61002560"},
        // Toggle (00) into two-byte mode for 急 and back for the run after it.
        TextCase{"runs_toggle_modes", u"abcd急efgh", true,
                 "fffe6162636400256000656667"
                 "68"},
        // A short one-byte run inside two-byte text stays two-byte.
        TextCase{"short_narrow_run_inside_wide", u"abcdefgh急ab急ijklmnop", true,
                 "fffe6162636465666768"
                 "002560610062002560"
                 "00696a6b6c6d6e6f70"},
        TextCase{"not_shorter_stays_plain", u"急ab急病", true, "2560610062002560c575"},
        // U+0100 has a zero low byte, which would read as a toggle: no compression.
        TextCase{"zero_low_byte_blocks_compression", u"abcĀdefg", true,
                 "610062006300000164006500660067"
                 "00"},
        // 𠀀 is D840 DC00: the low surrogate has a zero low byte.
        TextCase{"non_bmp_zero_low_byte", u"𠀀", true, "40d800dc"},
        TextCase{"non_bmp_inside_ascii", u"abc𠀁xyz", true, "fffe6162630040d801dc0078797a"},
        // Plain text starting with U+FEFF would look compressed: forced into the compressed form.
        TextCase{"leading_feff_forced_compressed", u"\uFEFFa", true, "fffe00fffe6100"},
        TextCase{"leading_feff_before_wide_forced_compressed", u"\uFEFF急", true, "fffe00fffe2560"},
        TextCase{"empty", u"", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A leading U+FEFF can only be kept by the compressed form. When compression is not allowed, or a
// U+0100 with its zero low byte blocks it, the encoder refuses instead of writing bytes that would
// read back differently.
TEST(TextForm, LeadingFeffWithoutCompressedFormIsRefused) {
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(jet4::EncodeJetText(u"\uFEFFĀ", true, out));
  EXPECT_FALSE(jet4::EncodeJetText(u"\uFEFFa", false, out));
}

// bad_at is the byte offset where the first invalid sequence starts, or nullopt for valid input;
// decoded is compared only when the input is valid.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::optional<std::size_t> bad_at;
  std::u16string decoded;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, AcceptsOnlyValidUtf8) {
  std::u16string out;
  // Utf8ToUtf16 returns an empty optional on success. On failure it returns the offset of the
  // sequence's first byte: the truncated three-byte sequence after "abc" reports 3, not the offset
  // where the input ran out.
  EXPECT_EQ(jet4::Utf8ToUtf16(GetParam().bytes, out), GetParam().bad_at);
  if (!GetParam().bad_at) {
    EXPECT_TRUE(out == GetParam().decoded);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Jet4, Utf8Decode,
    ::testing::Values(Utf8Case{"ascii", "abc", std::nullopt, u"abc"},
                      Utf8Case{"cjk_and_non_bmp", "病\xF0\xA0\x80\x80", std::nullopt, u"病𠀀"},
                      Utf8Case{"max_code_point", "\xF4\x8F\xBF\xBF", std::nullopt, u"\U0010FFFF"},
                      Utf8Case{"overlong_nul", "\xC0\x80", 0, u""},
                      Utf8Case{"encoded_surrogate", "ab\xED\xA0\x80", 2, u""},
                      Utf8Case{"beyond_10ffff", "\xF4\x90\x80\x80", 0, u""},
                      Utf8Case{"truncated", "abc\xE6\x80", 3, u""},
                      Utf8Case{"lone_continuation", "x\x80", 1, u""},
                      Utf8Case{"bad_continuation", "\xE6\x41\x41", 0, u""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
  jet4::DateTime date;
  double ole;
};

void PrintTo(const DateCase& c, std::ostream* os) {
  *os << c.date.year << "-" << c.date.month << "-" << c.date.day << " " << c.date.hour << ":"
      << c.date.minute << ":" << c.date.second;
}

class OleDate : public ::testing::TestWithParam<DateCase> {};

// got starts at a sentinel, so a call that reports success without writing its result still fails
// the comparison. ToOleDate returns an optional error that is empty on success.
TEST_P(OleDate, CountsDaysFrom1899_12_30) {
  double got = -12345;
  ASSERT_FALSE(jet4::ToOleDate(GetParam().date, &got).has_value());
  EXPECT_DOUBLE_EQ(got, GetParam().ole);
}

// Whole days since 1899-12-30 plus the fraction of the day: 2024-02-29 at noon is 45351 + 0.5.
// Before the epoch the day part goes negative but the time is still added, so 1899-12-29 06:00 is
// −1 + 0.25 = −1.25, not −0.75.
INSTANTIATE_TEST_SUITE_P(
    Jet4, OleDate,
    ::testing::Values(DateCase{{1899, 12, 30, 0, 0, 0}, 0.0}, DateCase{{1900, 1, 1, 0, 0, 0}, 2.0},
                      DateCase{{2000, 1, 1, 0, 0, 0}, 36526.0},
                      DateCase{{2024, 2, 29, 12, 0, 0}, 45351.5},
                      // Before the epoch the time still counts forward from midnight.
                      DateCase{{1899, 12, 29, 6, 0, 0}, -1.25},
                      DateCase{{9999, 12, 31, 23, 59, 59}, 2958465.0 + 86399.0 / 86400.0}));

// Each date is impossible in one field: 29 February in a common year, month 13, 31 April, year 99,
// hour 24. 1900-02-29 fails too, since a year divisible by 100 but not by 400 is not a leap year.
TEST(OleDate, RejectsImpossibleDates) {
  double d = 0;
  for (const jet4::DateTime& bad :
       {jet4::DateTime{2023, 2, 29, 0, 0, 0}, jet4::DateTime{2024, 13, 1, 0, 0, 0},
        jet4::DateTime{2024, 4, 31, 0, 0, 0}, jet4::DateTime{99, 1, 1, 0, 0, 0},
        jet4::DateTime{2024, 1, 1, 24, 0, 0}, jet4::DateTime{1900, 2, 29, 0, 0, 0}}) {
    EXPECT_TRUE(jet4::ToOleDate(bad, &d).has_value())
        << bad.year << "-" << bad.month << "-" << bad.day;
  }
}

TEST(RowBytes, NullAndEmptyAreDifferent) {
  TempDir dir;
  const std::string file = dir.File("null_empty.mdb");
  Table t{"ne",
          {{"t", ColumnType::Text, 10},
           {"m", ColumnType::Memo},
           {"b", ColumnType::Binary, 5},
           {"o", ColumnType::OleObject},
           {"n", ColumnType::LongInteger}},
          {}};
  // Row 0 holds present but empty values and zero in every column, and row 1 holds only NULLs, so
  // the two rows differ only in presence.
  t.rows.push_back({Text(""), Text(""), Bytes({}), Bytes({}), Int(0)});
  t.rows.push_back({Null{}, Null{}, Null{}, Null{}, Null{}});
  jet4::WriteDatabase(file, {t});

  // mdb-reader tells them apart (the ODBC driver reads empty text as NULL).
  EXPECT_EQ(
      MdbReader(file, "rows", "ne"),
      (std::vector<Cells>{{"", "", "", "", "0"},
                          {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));

  const Pages pages(file);
  const std::uint32_t tdef = TableId(file, "ne");
  const auto data = pages.DataPagesOf(tdef);
  // Two small rows fit one page; both are then addressed with the (page << 8) | index pointer that
  // Pages expects.
  ASSERT_EQ(data.size(), 1u);
  const std::uint32_t page = *data.begin();
  ASSERT_EQ(pages.Rows(page), 2u);
  const std::string empty_row = pages.RowBytes((page << 8) | 0);
  const std::string null_row = pages.RowBytes((page << 8) | 1);
  // The null mask (last byte, one bit per column): every column present, then none.
  EXPECT_EQ(static_cast<std::uint8_t>(empty_row.back()), 0x1F);
  EXPECT_EQ(static_cast<std::uint8_t>(null_row.back()), 0x00);
  // Text and Binary take no bytes either way; a present empty memo/OLE still has its 12 byte field.
  auto var_length = [](const std::string& row, int var_index, int var_count) {
    const std::size_t table_end = row.size() - 1 - 2;  // before the mask and the var count
    auto at = [&](std::size_t off) {
      return static_cast<std::uint8_t>(row[off]) | (static_cast<std::uint8_t>(row[off + 1]) << 8);
    };
    const std::size_t start = at(table_end - 2 * (var_index + 1));
    const std::size_t end = var_index + 1 == var_count ? at(table_end - 2 * (var_count + 1))
                                                       : at(table_end - 2 * (var_index + 2));
    return end - start;
  };
  // The variable columns are t, m, b, o in column order; the LongInteger is fixed-size and takes
  // no entry.
  EXPECT_EQ(var_length(empty_row, 0, 4), 0u);
  EXPECT_EQ(var_length(empty_row, 1, 4), 12u);
  EXPECT_EQ(var_length(empty_row, 2, 4), 0u);
  EXPECT_EQ(var_length(empty_row, 3, 4), 12u);
  for (int v = 0; v < 4; ++v) EXPECT_EQ(var_length(null_row, v, 4), 0u) << v;
}

TEST(LongValues, InRowOnePageAndChainForms) {
  TempDir dir;
  const std::string file = dir.File("memo_forms.mdb");
  // 1800 characters pass the 1024-character limit and are stored plain, 3600 bytes, small enough
  // for one LVAL row. 100000 characters make 200000 bytes, which must be chained.
  const std::string small = "ten chars!", one_page = LongAscii(1800), chain = LongAscii(100000);
  Table t{"memos", {{"m", ColumnType::Memo}}, {{Text(small)}, {Text(one_page)}, {Text(chain)}}};
  jet4::WriteDatabase(file, {t});
  EXPECT_EQ(MdbReader(file, "rows", "memos"), (std::vector<Cells>{{small}, {one_page}, {chain}}));

  const Pages pages(file);
  const auto data = pages.DataPagesOf(TableId(file, "memos"));
  ASSERT_EQ(data.size(), 1u);
  const std::uint32_t page = *data.begin();
  // Reads a 4-byte little-endian value at off within the memo's 12-byte field, which starts 2
  // bytes into the row.
  auto field = [&](std::size_t row, std::size_t off) {
    const std::string r = pages.RowBytes((page << 8) | static_cast<std::uint32_t>(row));
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<std::uint8_t>(r[2 + off + static_cast<std::size_t>(i)]);
    return v;
  };
  // Short text is compressed (2 + 10 bytes); memos past 1024 characters are stored as plain UCS-2.
  EXPECT_EQ(field(0, 0), 0x80000000u | 12u);
  EXPECT_EQ(field(1, 0), 0x40000000u | 3600u);
  // Bytes 4..7 of the field hold the row pointer to the long value.
  const std::uint32_t single = field(1, 4);
  // LVAL pages carry that tag at page offset 4.
  EXPECT_EQ(std::memcmp(pages.b.data() + (single >> 8) * kPage + 4, "LVAL", 4), 0);
  EXPECT_EQ(pages.RowBytes(single).size(), 3600u);

  EXPECT_EQ(field(2, 0), 200000u);
  std::size_t total = 0, chunks = 0;
  // Each chained row begins with a 4-byte pointer to the next chunk, zero on the last, so its data
  // is the row size minus 4.
  for (std::uint32_t p = field(2, 4); p != 0; ++chunks) {
    ASSERT_EQ(std::memcmp(pages.b.data() + (p >> 8) * kPage + 4, "LVAL", 4), 0);
    const std::string chunk = pages.RowBytes(p);
    total += chunk.size() - 4;
    p = static_cast<std::uint8_t>(chunk[0]) | (static_cast<std::uint8_t>(chunk[1]) << 8) |
        (static_cast<std::uint8_t>(chunk[2]) << 16) |
        (static_cast<std::uint32_t>(static_cast<std::uint8_t>(chunk[3])) << 24);
  }
  EXPECT_EQ(total, 200000u);
  // 200000 / 4076 ≈ 49.07, so the data needs 50 chunks.
  EXPECT_EQ(chunks, 50u);  // 4076 data bytes per chained page
}

TEST(UsageMaps, InlineForFewPagesReferenceForMany) {
  TempDir dir;
  // 2000 rows stay on few pages and should get the inline map; 100000 rows should need the
  // reference form.
  for (const std::size_t rows : {std::size_t{2000}, std::size_t{100000}}) {
    const std::string file = dir.File("maps" + std::to_string(rows) + ".mdb");
    jet4::WriteDatabase(file, {mdbwrite::GenerateBabm(rows)});
    const Pages pages(file);
    const std::uint32_t tdef = TableId(file, "babm");
    // The table's used-page map is found through a row pointer read from its table definition
    // page.
    const std::uint32_t used_map = pages.U32(tdef, 8 + 0x2F);
    const auto owned = pages.DataPagesOf(tdef);
    ASSERT_FALSE(owned.empty());
    EXPECT_EQ(pages.MapPages(used_map), owned) << rows;
    // A first byte of 1 marks the reference form, which is expected exactly when the table spans
    // more than 512 pages.
    const bool reference = pages.RowBytes(used_map)[0] == 1;
    EXPECT_EQ(reference, owned.size() > 512) << rows << " rows on " << owned.size() << " pages";
    // The file-wide map on page 1 marks every page.
    const auto all = pages.MapPages((1u << 8) | 0u);
    // A set of count() page numbers whose largest is count() − 1 must be exactly pages 0..count()
    // − 1, so no page is left unmarked.
    EXPECT_EQ(all.size(), pages.count());
    EXPECT_EQ(*all.rbegin(), pages.count() - 1);
  }
}

TEST(DataPages, HeaderCountsMatchTheRows) {
  TempDir dir;
  const std::string file = dir.File("pages.mdb");
  Table bytes{"bytes", {{"b", ColumnType::Byte}}, {}};
  // 3000 rows here plus 5000 generated ones make the 8000 counted at the end.
  for (int i = 0; i < 3000; ++i) bytes.rows.push_back({Int(i % 200)});
  jet4::WriteDatabase(file, {bytes, mdbwrite::GenerateBabm(5000)});
  const Pages pages(file);
  std::size_t rows = 0;
  for (const char* name : {"bytes", "babm"}) {
    for (std::uint32_t p : pages.DataPagesOf(TableId(file, name))) {
      const std::size_t n = pages.Rows(p);
      ASSERT_GE(n, 1u);
      // A row pointer keeps the row index in 8 bits, so a page can hold at most 255 rows.
      ASSERT_LE(n, 255u) << "row numbers are one byte";
      const std::size_t lowest = pages.Row(p, n - 1).first;
      // The free-space word at offset 2 is the gap between the end of the offset table, 14 + 2n,
      // and the lowest row start: n = 2 with the lowest row at 3900 gives 3900 − 18 = 3882.
      EXPECT_EQ(pages.U16(p, 2), lowest - (14 + 2 * n)) << "free space on page " << p;
      for (std::size_t r = 0; r < n; ++r) {
        const auto [s, e] = pages.Row(p, r);
        // Every row must be non-empty, which also catches rows whose offsets are out of order.
        ASSERT_LT(s, e);
      }
      rows += n;
    }
  }
  EXPECT_EQ(rows, 8000u);
}

// Per-format expectations for the header page: its size, version byte, scrambled length, sort
// order offset and password area.
struct HeaderCase {
  const char* name;
  jet4::FileFormat format;
  std::size_t page_size;
  std::uint8_t version;
  std::size_t scrambled_length;
  std::size_t sort_order_offset;
  std::size_t password_length;
  std::uint32_t password_word;  // each 4 bytes of an empty password
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderPage : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderPage, IdentifiesTheVersionAndUnscramblesToSettings) {
  const HeaderCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("hdr.mdb");
  jet4::WriteDatabase(file, {Table{"t", {{"a", ColumnType::Text, 5}}, {}}}, c.format);
  const std::string b = ReadFileBytes(file);
  // The file must consist of whole pages of this format's size.
  EXPECT_EQ(b.size() % c.page_size, 0u);
  EXPECT_EQ(b.substr(0, 4), std::string("\x00\x01\x00\x00", 4));
  EXPECT_EQ(b.substr(4, 16), std::string("Standard Jet DB\0", 16));
  EXPECT_EQ(b.substr(0x14, 4), std::string({static_cast<char>(c.version), 0, 0, 0}));

  // The scrambled region is decoded in place with RC4: the first loop is the key schedule over the
  // four key bytes, and the second produces the keystream XORed into h.
  std::string h = b.substr(0x18, c.scrambled_length);
  std::array<std::uint8_t, 256> s;
  const std::uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 4]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  for (std::size_t k = 0, i = 0, j = 0; k < h.size(); ++k) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    h[k] = static_cast<char>(h[k] ^ s[(s[i] + s[j]) & 0xFF]);
  }
  // Past the scrambled region the page is as written: zero.
  EXPECT_EQ(b.substr(0x18 + c.scrambled_length, 2), std::string(2, '\0'));
  // Takes absolute page offsets and subtracts 0x18, so the values read come from the decoded copy
  // and not from the file bytes.
  auto u16 = [&](std::size_t off) {
    return static_cast<std::uint8_t>(h[off - 0x18]) |
           (static_cast<std::uint8_t>(h[off - 0x18 + 1]) << 8);
  };
  auto u32 = [&](std::size_t off) {
    return u16(off) | (static_cast<std::uint32_t>(u16(off + 2)) << 16);
  };
  EXPECT_EQ(u16(0x3C), 1252);
  EXPECT_EQ(u16(0x3E), 0);  // database key: pages not encrypted
  EXPECT_EQ(u16(c.sort_order_offset), 0x0409);
  // The password area is checked one 4-byte word at a time against the case's mask, and the empty
  // password leaves only the mask.
  for (std::size_t i = 0; i < c.password_length; i += 4)
    EXPECT_EQ(u32(0x42 + i), c.password_word) << "password byte " << i;
  if (c.format == jet4::FileFormat::Access2000) {
    double created = 0;
    // The creation date is a double stored at 0x72. 36526 is 2000-01-01, the same value the
    // OleDate case gives for that date.
    std::memcpy(&created, h.data() + (0x72 - 0x18), 8);
    EXPECT_EQ(created, 36526.0);
  }
}

// Jet 4 masks the password with the whole days of its creation date,
// 2000-01-01 (36526); Jet 3 keeps neither.
INSTANTIATE_TEST_SUITE_P(Versions, HeaderPage,
                         ::testing::Values(HeaderCase{"jet4", jet4::FileFormat::Access2000, 4096, 1,
                                                      128, 0x6E, 40, 36526},
                                           HeaderCase{"jet3", jet4::FileFormat::Access97, 2048, 0,
                                                      126, 0x3A, 20, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace writer_test
