#pragma once
// Layout of a Jet 4 file: every offset, size and constant the writer uses.
#include <array>
#include <cstddef>
#include <cstdint>

namespace jet4::fmt {

inline constexpr std::size_t kPageSize = 4096;
// Data pointers hold the page in the upper 3 bytes and the row in the low byte.
inline constexpr std::uint32_t kMaxPages = 1u << 24;
// Jet 4 files stop at 2 GB.
inline constexpr std::uint64_t kMaxFileBytes = 2ull * 1024 * 1024 * 1024;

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
inline constexpr std::uint32_t kJetVersion4 = 0x01;
// This region is scrambled with a fixed RC4 key.
inline constexpr std::size_t kHdrScrambledOffset = 0x18;
inline constexpr std::size_t kHdrScrambledLength = 128;
inline constexpr std::array<std::uint8_t, 4> kHdrRc4Key = {0xC7, 0xDA, 0x39, 0x6B};
inline constexpr std::size_t kHdrCodePageOffset = 0x3C;
inline constexpr std::size_t kHdrDbKeyOffset = 0x3E;
inline constexpr std::size_t kHdrPasswordOffset = 0x42;
inline constexpr std::size_t kHdrPasswordLength = 40;
inline constexpr std::size_t kHdrSortOrderOffset = 0x6E;
inline constexpr std::size_t kHdrCreationDateOffset = 0x72;
inline constexpr std::uint16_t kCodePageWestern = 1252;
inline constexpr std::uint16_t kSortOrderGeneral = 0x0409;

// Data and long-value pages.
inline constexpr std::size_t kDataFreeSpaceOffset = 0x02;
inline constexpr std::size_t kDataOwnerOffset = 0x04;  // table definition page, or "LVAL"
inline constexpr std::size_t kDataRowCountOffset = 0x0C;
inline constexpr std::size_t kDataRowTableOffset = 0x0E;
inline constexpr std::size_t kRowOffsetEntrySize = 2;
inline constexpr std::size_t kDataHeaderSize = kDataRowTableOffset;
inline constexpr std::array<std::uint8_t, 4> kLvalSignature = {'L', 'V', 'A', 'L'};
// The row number in a data pointer is one byte.
inline constexpr std::size_t kMaxRowsPerPage = 255;
// The largest row a page can hold.
inline constexpr std::size_t kMaxRowSize = kPageSize - kDataHeaderSize - kRowOffsetEntrySize;

// Rows.
inline constexpr std::size_t kRowColumnCountSize = 2;
inline constexpr std::size_t kRowVarEntrySize = 2;  // eod, each var offset and the var count

// Long values (memo and OLE): a 12 byte field in the row.
inline constexpr std::size_t kLongValueFieldSize = 12;
inline constexpr std::size_t kLongValuePointerOffset = 4;
inline constexpr std::uint32_t kLongValueInline = 0x80000000u;
inline constexpr std::uint32_t kLongValueSinglePage = 0x40000000u;
inline constexpr std::uint32_t kLongValueMaxLength = 0x3FFFFFFFu;
inline constexpr std::size_t kLongValueNextPointerSize = 4;  // leads each chained chunk
inline constexpr std::size_t kLongValueChunkData = kMaxRowSize - kLongValueNextPointerSize;
// Values up to this size stay in the row when the row still fits.
inline constexpr std::size_t kLongValueInlineMax = 1024;
// Longer memos may not use the compressed text form.
inline constexpr std::size_t kMemoCompressMaxChars = 1024;

// Text.
inline constexpr std::array<std::uint8_t, 2> kCompressedTextMarker = {0xFF, 0xFE};
inline constexpr std::uint8_t kCompressedTextToggle = 0x00;

// Table definition page.
inline constexpr std::size_t kTdefFreeSpaceOffset = 0x02;
inline constexpr std::size_t kTdefNextPageOffset = 0x04;
inline constexpr std::size_t kTdefPageHeaderSize = 0x08;
// Offsets below are within the definition, which starts at kTdefPageHeaderSize
// and continues after the header of each following page.
inline constexpr std::size_t kTdefLength = 0x00;
inline constexpr std::size_t kTdefRowCount = 0x08;
inline constexpr std::size_t kTdefAutoNumber = 0x0C;
inline constexpr std::size_t kTdefAutoNumberFlag = 0x10;
inline constexpr std::size_t kTdefTableType = 0x20;
inline constexpr std::size_t kTdefMaxColumns = 0x21;
inline constexpr std::size_t kTdefVarColumns = 0x23;
inline constexpr std::size_t kTdefColumnCount = 0x25;
inline constexpr std::size_t kTdefIndexCount = 0x27;
inline constexpr std::size_t kTdefRealIndexCount = 0x2B;
inline constexpr std::size_t kTdefUsedPagesMap = 0x2F;
inline constexpr std::size_t kTdefFreePagesMap = 0x33;
inline constexpr std::size_t kTdefBlockSize = 0x37;
inline constexpr std::uint8_t kTableTypeUser = 0x4E;
inline constexpr std::uint8_t kTableTypeSystem = 0x53;
inline constexpr std::uint8_t kAutoNumberFlagOn = 0x01;

// Column descriptor (one per column, after the block).
inline constexpr std::size_t kColType = 0;
inline constexpr std::size_t kColNumber = 5;
inline constexpr std::size_t kColVarIndex = 7;
inline constexpr std::size_t kColNumberAgain = 9;
inline constexpr std::size_t kColSortOrder = 11;  // text; precision/scale otherwise
inline constexpr std::size_t kColSortVersion = 13;
inline constexpr std::size_t kColFlags = 15;
inline constexpr std::size_t kColMiscFlags = 16;
inline constexpr std::size_t kColFixedOffset = 21;
inline constexpr std::size_t kColLength = 23;
inline constexpr std::size_t kColDescriptorSize = 25;
inline constexpr std::size_t kColNameLengthSize = 2;
// After the names: one entry per long-value column, closed by a column number of 0xFFFF.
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

// Usage maps: a row on a data page.
inline constexpr std::uint8_t kMapTypeInline = 0x00;
inline constexpr std::uint8_t kMapTypeReference = 0x01;
inline constexpr std::size_t kMapTypeSize = 1;
inline constexpr std::size_t kMapStartPageSize = 4;
inline constexpr std::size_t kMapInlineBitmapSize = 64;
inline constexpr std::size_t kMapRowSize = kMapTypeSize + kMapStartPageSize + kMapInlineBitmapSize;
inline constexpr std::size_t kMapInlinePages = kMapInlineBitmapSize * 8;
inline constexpr std::size_t kMapReferenceSlots = (kMapRowSize - kMapTypeSize) / 4;
// A usage map page: 4 byte header, then the bitmap.
inline constexpr std::size_t kMapPageHeaderSize = 4;
inline constexpr std::size_t kMapPagePages = (kPageSize - kMapPageHeaderSize) * 8;

// Property blocks (an object's properties in MSysObjects.LvProp): the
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

}  // namespace jet4::fmt
