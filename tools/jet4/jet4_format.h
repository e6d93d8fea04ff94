#pragma once
// Layout of a Jet file: every offset, size and constant the writer uses. What
// Jet 3 (Access 97) and Jet 4 (Access 2000) share is in fmt; what differs is
// a Format, kJet4 and kJet3 below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace jet4 {
namespace fmt {

// Data pointers hold the page in the upper 3 bytes and the row in the low byte.
inline constexpr std::uint32_t kMaxPages = 1u << 24;

// Page types (first byte of every page).
inline constexpr std::uint8_t kPageTypeHeader = 0x00;
inline constexpr std::uint8_t kPageTypeData = 0x01;
inline constexpr std::uint8_t kPageTypeTableDef = 0x02;
inline constexpr std::uint8_t kPageTypeUsageMap = 0x05;
// Second byte of data, table definition and usage map pages.
inline constexpr std::uint8_t kPageMarker = 0x01;

// Database header page (page 0).
inline constexpr std::size_t kHdrMarkerOffset = 0x01;
inline constexpr std::size_t kHdrFormatIdOffset = 0x04;
inline constexpr char kHdrFormatId[] = "Standard Jet DB";  // written with its NUL
inline constexpr std::size_t kHdrVersionOffset = 0x14;
// From here a region of Format::scrambled_length bytes is scrambled with a fixed RC4 key.
inline constexpr std::size_t kHdrScrambledOffset = 0x18;
inline constexpr std::array<std::uint8_t, 4> kHdrRc4Key = {0xC7, 0xDA, 0x39, 0x6B};
inline constexpr std::size_t kHdrCodePageOffset = 0x3C;
// The code page the header and a Jet 3 text column declare, that of the
// General sort order. The text of a Jet 3 file written on a Chinese Windows is
// in code page 936 all the same, and readers must be told so.
inline constexpr std::uint16_t kCodePageWestern = 1252;
inline constexpr std::size_t kHdrDbKeyOffset = 0x3E;
inline constexpr std::size_t kHdrPasswordOffset = 0x42;
inline constexpr std::uint16_t kSortOrderGeneral = 0x0409;

// Data and long-value pages.
inline constexpr std::size_t kDataFreeSpaceOffset = 0x02;
inline constexpr std::size_t kDataOwnerOffset = 0x04;  // table definition page, or "LVAL"
inline constexpr std::size_t kRowOffsetEntrySize = 2;
inline constexpr std::array<std::uint8_t, 4> kLvalSignature = {'L', 'V', 'A', 'L'};
// The row number in a data pointer is one byte.
inline constexpr std::size_t kMaxRowsPerPage = 255;

// Long values (memo and OLE): a 12 byte field in the row.
inline constexpr std::size_t kLongValueFieldSize = 12;
inline constexpr std::size_t kLongValuePointerOffset = 4;
inline constexpr std::uint32_t kLongValueInline = 0x80000000u;
inline constexpr std::uint32_t kLongValueSinglePage = 0x40000000u;
inline constexpr std::uint32_t kLongValueMaxLength = 0x3FFFFFFFu;
inline constexpr std::size_t kLongValueNextPointerSize = 4;  // leads each chained chunk
// Values up to this size stay in the row when the row still fits.
inline constexpr std::size_t kLongValueInlineMax = 1024;
// Longer memos may not use the compressed text form.
inline constexpr std::size_t kMemoCompressMaxChars = 1024;

// Text (Jet 4).
inline constexpr std::array<std::uint8_t, 2> kCompressedTextMarker = {0xFF, 0xFE};
inline constexpr std::uint8_t kCompressedTextToggle = 0x00;

// Table definition page: its header, then the definition, which continues
// after the header of each following page.
inline constexpr std::size_t kTdefPageIdOffset = 0x02;  // see Format::tdef_page_id
inline constexpr std::size_t kTdefNextPageOffset = 0x04;
inline constexpr std::size_t kTdefPageHeaderSize = 0x08;
inline constexpr std::size_t kTdefLength = 0x00;  // within the definition
inline constexpr std::uint8_t kTableTypeUser = 0x4E;
inline constexpr std::uint8_t kTableTypeSystem = 0x53;
inline constexpr std::uint8_t kAutoNumberFlagOn = 0x01;
// After the column names: one entry per long-value column, closed by a column number of 0xFFFF.
inline constexpr std::size_t kLongColumnEntrySize = 10;
inline constexpr std::uint16_t kLongColumnListEnd = 0xFFFF;

inline constexpr std::uint8_t kColFlagFixed = 0x01;
inline constexpr std::uint8_t kColFlagNullable = 0x02;
inline constexpr std::uint8_t kColMiscCompressedUnicode = 0x01;

// Column type codes.
inline constexpr std::uint8_t kTypeBool = 0x01;
inline constexpr std::uint8_t kTypeByte = 0x02;
inline constexpr std::uint8_t kTypeInt = 0x03;
inline constexpr std::uint8_t kTypeLong = 0x04;
inline constexpr std::uint8_t kTypeFloat = 0x06;
inline constexpr std::uint8_t kTypeDouble = 0x07;
inline constexpr std::uint8_t kTypeDateTime = 0x08;
inline constexpr std::uint8_t kTypeBinary = 0x09;
inline constexpr std::uint8_t kTypeText = 0x0A;
inline constexpr std::uint8_t kTypeOle = 0x0B;
inline constexpr std::uint8_t kTypeMemo = 0x0C;

// Usage maps: a row on a data page, the map type, then for an inline map its
// first page and a bitmap, for a reference map the usage map pages.
inline constexpr std::uint8_t kMapTypeInline = 0x00;
inline constexpr std::uint8_t kMapTypeReference = 0x01;
inline constexpr std::size_t kMapTypeSize = 1;
inline constexpr std::size_t kMapStartPageSize = 4;
inline constexpr std::size_t kMapReferenceSlotSize = 4;
// A usage map page: 4 byte header, then the bitmap.
inline constexpr std::size_t kMapPageHeaderSize = 4;

// Property blocks (an object's properties in MSysObjects.LvProp, Jet 4): the
// signature, then blocks that each start with their length and type.
inline constexpr std::array<std::uint8_t, 4> kPropSignature = {'M', 'R', '2', 0x00};
inline constexpr std::uint16_t kPropBlockNames = 0x0080;   // every property name, in order
inline constexpr std::uint16_t kPropBlockObject = 0x0000;  // values of the object itself
inline constexpr std::size_t kPropBlockHeaderSize = 6;     // length (u32), type (u16)
// A value block names its object: length (u32, itself included) and name
// length (u16); the object itself goes unnamed.
inline constexpr std::size_t kPropObjectNameHeaderSize = 6;
// A value: length (u16, itself included), DDL flag, type code, name index (u16),
// value length (u16), then the value.
inline constexpr std::size_t kPropValueHeaderSize = 8;

// Catalog.
inline constexpr std::uint32_t kCatalogTableDefPage = 2;
inline constexpr std::uint32_t kGlobalMapPage = 1;

// OLE dates count days from 1899-12-30.
inline constexpr int kOleEpochYear = 1899;
inline constexpr int kOleEpochMonth = 12;
inline constexpr int kOleEpochDay = 30;

}  // namespace fmt

// What differs between the versions. Offsets named tdef_ are within the table
// definition, col_ within a column descriptor; an absent one is not written.
// Fields left zero (the next autonumber, the index counts) have no offset here.
struct Format {
  std::uint32_t version;  // at fmt::kHdrVersionOffset
  std::size_t page_size;
  std::uint64_t max_file_bytes;

  // Database header page.
  std::size_t scrambled_length;
  std::size_t sort_order_offset;
  std::size_t password_length;
  // Jet 4 keeps the creation date, and masks the password with its whole days.
  std::optional<std::size_t> creation_date_offset;

  // Data pages: the row count, then a table of row offsets, which ends the header.
  std::size_t data_row_count_offset;
  std::size_t data_row_table_offset;

  // Rows: the column count; after the variable data the end of data, each
  // variable column's offset and their count take row_var_entry_size bytes each.
  // One-byte offsets reach past 255 through a jump table (Jet 3).
  std::size_t row_column_count_size;
  std::size_t row_var_entry_size;

  // Table definition: its page's id (Jet 3 "VC"), or else its free space there.
  std::optional<std::array<std::uint8_t, 2>> tdef_page_id;
  std::size_t tdef_row_count;
  std::optional<std::size_t> tdef_auto_number_flag;
  std::size_t tdef_table_type;
  std::size_t tdef_max_columns;
  std::size_t tdef_var_columns;
  std::size_t tdef_column_count;
  std::size_t tdef_used_pages_map;
  std::size_t tdef_free_pages_map;
  std::size_t tdef_block_size;

  // Column descriptors, then the names, each after its length.
  std::size_t col_type;
  std::size_t col_number;
  std::size_t col_var_index;
  std::size_t col_number_again;
  std::size_t col_sort_order;                // textual columns
  std::optional<std::size_t> col_code_page;  // textual columns (Jet 3)
  std::size_t col_flags;
  std::optional<std::size_t> col_misc_flags;  // Jet 4: compressed Unicode
  std::size_t col_fixed_offset;
  std::size_t col_length;
  std::size_t col_descriptor_size;
  std::size_t col_name_length_size;

  // Text: Jet 4 stores UTF-16 (compressed where it can) and counts a text
  // column's size in characters; Jet 3 stores the code page's bytes and counts them.
  bool unicode_text;

  // Usage maps.
  std::size_t map_inline_bitmap_size;

  constexpr std::size_t data_header_size() const { return data_row_table_offset; }
  // The largest row a page can hold.
  constexpr std::size_t max_row_size() const {
    return page_size - data_header_size() - fmt::kRowOffsetEntrySize;
  }
  constexpr std::size_t long_value_chunk_data() const {
    return max_row_size() - fmt::kLongValueNextPointerSize;
  }
  constexpr std::size_t map_row_size() const {
    return fmt::kMapTypeSize + fmt::kMapStartPageSize + map_inline_bitmap_size;
  }
  constexpr std::size_t map_inline_pages() const { return map_inline_bitmap_size * 8; }
  constexpr std::size_t map_reference_slots() const {
    return (map_row_size() - fmt::kMapTypeSize) / fmt::kMapReferenceSlotSize;
  }
  constexpr std::size_t map_page_pages() const { return (page_size - fmt::kMapPageHeaderSize) * 8; }
};

inline constexpr Format kJet4{
    .version = 0x01,
    .page_size = 4096,
    .max_file_bytes = 2ull * 1024 * 1024 * 1024,
    .scrambled_length = 128,
    .sort_order_offset = 0x6E,
    .password_length = 40,
    .creation_date_offset = 0x72,
    .data_row_count_offset = 0x0C,
    .data_row_table_offset = 0x0E,
    .row_column_count_size = 2,
    .row_var_entry_size = 2,
    .tdef_page_id = std::nullopt,
    .tdef_row_count = 0x08,
    .tdef_auto_number_flag = 0x10,
    .tdef_table_type = 0x20,
    .tdef_max_columns = 0x21,
    .tdef_var_columns = 0x23,
    .tdef_column_count = 0x25,
    .tdef_used_pages_map = 0x2F,
    .tdef_free_pages_map = 0x33,
    .tdef_block_size = 0x37,
    .col_type = 0,
    .col_number = 5,
    .col_var_index = 7,
    .col_number_again = 9,
    .col_sort_order = 11,
    .col_code_page = std::nullopt,
    .col_flags = 15,
    .col_misc_flags = 16,
    .col_fixed_offset = 21,
    .col_length = 23,
    .col_descriptor_size = 25,
    .col_name_length_size = 2,
    .unicode_text = true,
    .map_inline_bitmap_size = 64,
};

// Access 97, whose text this writer keeps in code page 936 (see FileFormat).
inline constexpr Format kJet3{
    .version = 0x00,
    .page_size = 2048,
    .max_file_bytes = 1024ull * 1024 * 1024,
    .scrambled_length = 126,
    .sort_order_offset = 0x3A,
    .password_length = 20,
    .creation_date_offset = std::nullopt,
    .data_row_count_offset = 0x08,
    .data_row_table_offset = 0x0A,
    .row_column_count_size = 1,
    .row_var_entry_size = 1,
    .tdef_page_id = std::array<std::uint8_t, 2>{'V', 'C'},
    .tdef_row_count = 0x04,
    .tdef_auto_number_flag = std::nullopt,
    .tdef_table_type = 0x0C,
    .tdef_max_columns = 0x0D,
    .tdef_var_columns = 0x0F,
    .tdef_column_count = 0x11,
    .tdef_used_pages_map = 0x1B,
    .tdef_free_pages_map = 0x1F,
    .tdef_block_size = 0x23,
    .col_type = 0,
    .col_number = 1,
    .col_var_index = 3,
    .col_number_again = 5,
    .col_sort_order = 7,
    .col_code_page = 9,
    .col_flags = 13,
    .col_misc_flags = std::nullopt,
    .col_fixed_offset = 14,
    .col_length = 16,
    .col_descriptor_size = 18,
    .col_name_length_size = 1,
    .unicode_text = false,
    .map_inline_bitmap_size = 128,
};

}  // namespace jet4
