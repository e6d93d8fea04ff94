/*
 * Writes one table. The constructor checks the definition and lays out the columns, AddRow encodes
 * each row and stores it on data pages, and Finish writes the usage maps and the table definition.
 * Rows pass through EncodeCells, ChooseLongValuesInRow, AssembleRow and PlaceRow in that order.
 * Each step leaves the shared per-row buffers row_, null_mask_, var_data_ and in_row_ for the
 * next. DefinitionSize must match BuildDefinition byte for byte, because the pages reserved from
 * it are the pages Finish fills.
 */
#include "tools/jet4/table_writer.h"

#include <algorithm>

#include "tools/jet4/cell_encoder.h"
#include "tools/jet4/jet4_format.h"
#include "tools/jet4/names.h"
#include "tools/jet4/row_trailer.h"

namespace jet4 {
namespace {

// A value outside the listed enumerators leaves the switch and throws.
std::uint8_t TypeCode(ColumnType t) {
  switch (t) {
    case ColumnType::Text:
      return fmt::kTypeText;
    case ColumnType::Memo:
      return fmt::kTypeMemo;
    case ColumnType::Byte:
      return fmt::kTypeByte;
    case ColumnType::Integer:
      return fmt::kTypeInt;
    case ColumnType::LongInteger:
      return fmt::kTypeLong;
    case ColumnType::Single:
      return fmt::kTypeFloat;
    case ColumnType::Double:
      return fmt::kTypeDouble;
    case ColumnType::DateTime:
      return fmt::kTypeDateTime;
    case ColumnType::YesNo:
      return fmt::kTypeBool;
    case ColumnType::Binary:
      return fmt::kTypeBinary;
    case ColumnType::OleObject:
      return fmt::kTypeOle;
  }
  throw WriteError("unknown column type");
}

// Text, Binary and the fixed types have a declared length; a Yes/No column
// declares one byte but keeps its value in the null mask.
std::uint16_t StoredLength(const Format& format, const Column& c) {
  switch (c.type) {
    case ColumnType::Text:  // in bytes: UCS-2, or the code page's
      // A Text size counts characters, so under UCS-2 a 50-character column declares 100 bytes.
      return static_cast<std::uint16_t>(format.unicode_text ? c.size * 2 : c.size);
    case ColumnType::Binary:
      return static_cast<std::uint16_t>(c.size);
    case ColumnType::Memo:
    case ColumnType::OleObject:
      return 0;
    case ColumnType::YesNo:
      return 1;
    default:
      return static_cast<std::uint16_t>(FixedSize(c.type));
  }
}

}  // namespace

TableWriter::TableWriter(PageFile& file, Table definition_only, bool system)
    : file_(file), format_(file.format()), def_(std::move(definition_only)), system_(system) {
  // Only the column list is kept, since rows come later through AddRow.
  def_.rows.clear();
  CheckName(def_.name, "table name");  // throws for a name the format refuses
  if (def_.columns.empty()) throw WriteError("table " + def_.name + ": no columns");
  if (def_.columns.size() > kMaxColumns) {
    throw WriteError("table " + def_.name + ": too many columns (" +
                     std::to_string(def_.columns.size()) + " > " + std::to_string(kMaxColumns) +
                     ")");
  }
  // Holds the folded keys of the earlier columns, so Name and NAME count as a duplicate.
  std::vector<std::u16string> folded;
  for (const Column& c : def_.columns) {
    Layout l;
    std::u16string key;
    try {
      key = FoldName(CheckName(c.name, "column name"));
      l.stored_name = StoredName(format_, c.name, "column name");
    } catch (const WriteError& e) {
      // Errors from the name checks are rethrown with the table name prefixed.
      throw WriteError("table " + def_.name + ": " + e.what());
    }
    if (std::find(folded.begin(), folded.end(), key) != folded.end()) {
      throw WriteError("table " + def_.name + ": duplicate column name " + c.name);
    }
    folded.push_back(key);
    if ((c.type == ColumnType::Text || c.type == ColumnType::Binary) &&
        (c.size < 1 || c.size > 255)) {
      throw WriteError("table " + def_.name + ", column " + c.name + ": size " +
                       std::to_string(c.size) + " is not within 1..255");
    }
    l.type_code = TypeCode(c.type);
    l.stored_length = StoredLength(format_, c);
    // Fixed columns take consecutive offsets in the fixed area in column order. Each other column
    // gets the next variable index, and var_columns_ maps that index back to the column number.
    if (IsFixed(c.type)) {
      l.fixed_offset = static_cast<std::uint16_t>(fixed_size_);
      fixed_size_ += FixedSize(c.type);
    } else {
      l.var_index = static_cast<std::uint16_t>(var_columns_.size());
      var_columns_.push_back(layout_.size());
    }
    layout_.push_back(std::move(l));
  }
  // There is one LongValueWriter per column, indexed by column number. Reserving first means the
  // vector never reallocates while they are added.
  long_values_.reserve(def_.columns.size());
  for (std::size_t i = 0; i < def_.columns.size(); ++i) long_values_.emplace_back(file_);
  var_data_.resize(def_.columns.size());
  in_row_.resize(def_.columns.size());
}

std::size_t TableWriter::DefinitionSize() const {
  // The size is the header block, one descriptor per column, each name with its length prefix, one
  // entry per long-value column, and the list terminator.
  std::size_t size = format_.tdef_block_size + layout_.size() * format_.col_descriptor_size;
  for (const Layout& l : layout_) size += format_.col_name_length_size + l.stored_name.size();
  for (const Column& c : def_.columns) {
    if (IsLongValue(c.type)) size += fmt::kLongColumnEntrySize;
  }
  return size + sizeof(fmt::kLongColumnListEnd);
}

std::uint32_t TableWriter::ReserveDefinition() {
  const std::size_t per_page = format_.page_size - fmt::kTdefPageHeaderSize;
  // Rounds up, so a definition one byte larger than a page's capacity takes two pages.
  const std::size_t pages = (DefinitionSize() + per_page - 1) / per_page;
  for (std::size_t i = 0; i < pages; ++i) tdef_pages_.push_back(file_.Allocate());
  return tdef_pages_.front();
}

void TableWriter::Fail(std::size_t row_index, std::size_t column, std::string detail) const {
  throw CellError(def_.name, row_index, column, def_.columns[column].name, std::move(detail));
}

void TableWriter::AddRow(const Row& row, std::size_t row_index) {
  if (row.size() != def_.columns.size()) {
    Fail(row_index, def_.columns.size() - 1,
         "row has " + std::to_string(row.size()) + " values for " +
             std::to_string(def_.columns.size()) + " columns");
  }
  // Every cell is encoded and the row's size settled before anything reaches a page.
  EncodeCells(row, row_index);
  ChooseLongValuesInRow(row_index);
  AssembleRow();
  PlaceRow();
}

bool TableWriter::IsPresent(std::size_t column) const {
  // Column c is bit c % 8 of byte c / 8, so column 10 is bit 2 of byte 1.
  return (null_mask_[column / 8] >> (column % 8)) & 1;
}

void TableWriter::EncodeCells(const Row& row, std::size_t row_index) {
  // row_ starts as the column count followed by a zeroed fixed area, which EncodeFixed fills in
  // place.
  row_.assign(format_.row_column_count_size + fixed_size_, 0);
  if (format_.row_column_count_size == 1) {
    PutU8(row_.data(), static_cast<std::uint8_t>(def_.columns.size()));
  } else {
    PutU16(row_.data(), static_cast<std::uint16_t>(def_.columns.size()));
  }
  null_mask_.fill(0);
  for (std::size_t c = 0; c < def_.columns.size(); ++c) {
    const Column& col = def_.columns[c];
    const Value& v = row[c];
    var_data_[c].clear();
    // A set bit means present; a Yes/No column keeps its value there instead.
    bool present = true;
    if (std::holds_alternative<Null>(v)) {
      if (col.type == ColumnType::YesNo) Fail(row_index, c, "a Yes/No column cannot hold NULL");
      present = false;
    } else if (IsFixed(col.type)) {
      std::uint8_t* dst = row_.data() + format_.row_column_count_size + layout_[c].fixed_offset;
      // EncodeFixed receives present and may change it before the mask bit is set below.
      if (auto f = EncodeFixed(col, v, dst, &present)) Fail(row_index, c, *f);
    } else if (auto f = EncodeVariable(format_, col, v, var_data_[c])) {
      Fail(row_index, c, *f);
    }
    if (present) null_mask_[c / 8] |= static_cast<std::uint8_t>(1u << (c % 8));
  }
}

// One bit per column, rounded up, so 9 columns need 2 bytes.
std::size_t TableWriter::NullMaskSize() const { return (def_.columns.size() + 7) / 8; }

template <class Accept>
std::size_t TableWriter::LargestVarColumn(Accept accept) const {
  std::size_t largest = kNoColumn;
  for (std::size_t c : var_columns_) {
    // On a tie the earlier column is kept. kNoColumn is returned when no column is accepted.
    if (accept(c) && (largest == kNoColumn || var_data_[c].size() > var_data_[largest].size()))
      largest = c;
  }
  return largest;
}

std::size_t TableWriter::BodySize() const {
  std::size_t body = row_.size();  // the column count and the fixed columns
  for (std::size_t c : var_columns_) {
    // An absent ordinary variable column adds nothing, because its data was cleared and never
    // filled.
    if (!IsLongValue(def_.columns[c].type)) {
      body += var_data_[c].size();
    } else if (IsPresent(c)) {
      // A present long value costs its fixed field, plus its bytes only while it stays in the row.
      body += fmt::kLongValueFieldSize + (in_row_[c] ? var_data_[c].size() : 0);
    }
  }
  return body;
}

std::size_t TableWriter::RowSize() const {
  const std::size_t body = BodySize();
  // The trailer's jump table depends on the body size, so the body is measured first.
  return body + TrailerSize(format_, var_columns_.size(), NullMaskSize(), body);
}

void TableWriter::ChooseLongValuesInRow(std::size_t row_index) {
  for (std::size_t c : var_columns_) {
    // Each present long value within the inline limit starts out kept in the row.
    in_row_[c] = IsLongValue(def_.columns[c].type) && IsPresent(c) &&
                 var_data_[c].size() <= fmt::kLongValueInlineMax;
  }
  std::size_t size = RowSize();
  // Long values move out to long-value pages, the largest first, until the row fits.
  while (size > format_.max_row_size()) {
    // Each pass moves the largest in-row long value out. Empty values are skipped, because moving
    // them would not shrink the row.
    const std::size_t c = LargestVarColumn([this](std::size_t c) {
      return IsLongValue(def_.columns[c].type) && in_row_[c] && !var_data_[c].empty();
    });
    // When nothing is left to move, the loop stops and the size check below fails.
    if (c == kNoColumn) break;
    in_row_[c] = false;
    size = RowSize();
  }
  if (size > format_.max_row_size()) {
    // The error names the largest variable column, or column 0 when there is none.
    const std::size_t c = LargestVarColumn([](std::size_t) { return true; });
    Fail(row_index, c == kNoColumn ? 0 : c,
         "row too large (" + std::to_string(size) + " > " + std::to_string(format_.max_row_size()) +
             " bytes)");
  }
  // This is checked on the final body size, after the long values have been placed.
  if (!TrailerCanBeWritten(format_, var_columns_.size(), NullMaskSize(), BodySize())) {
    Fail(row_index, var_columns_.back(),
         "too many variable columns for a row of this size in this format");
  }
}

void TableWriter::AssembleRow() {
  // After the fixed part: the variable data, then the trailer.
  std::uint16_t var_starts[kMaxColumns];
  for (std::size_t i = 0; i < var_columns_.size(); ++i) {
    const std::size_t c = var_columns_[i];
    // An absent column starts where the next one does, which gives it zero length.
    var_starts[i] = static_cast<std::uint16_t>(row_.size());
    if (!IsPresent(c)) continue;
    if (IsLongValue(def_.columns[c].type)) {
      // AppendField may allocate long-value pages, and by this point the row's size is already
      // known to fit.
      long_values_[c].AppendField(var_data_[c], in_row_[c], row_);
    } else {
      row_.insert(row_.end(), var_data_[c].begin(), var_data_[c].end());
    }
  }
  AppendTrailer(format_, std::span<const std::uint16_t>(var_starts, var_columns_.size()),
                std::span<const std::uint8_t>(null_mask_.data(), NullMaskSize()), row_);
}

void TableWriter::PlaceRow() {
  // Rows fill the newest data page only. A new page starts when the row and its offset entry no
  // longer fit, and earlier pages are never revisited.
  if (data_pages_.empty() || file_.DataPageRoom(data_pages_.back()) < row_.size()) {
    data_pages_.push_back(file_.AllocateDataPage(definition_page()));
  }
  file_.AppendRow(data_pages_.back(), row_);
  ++row_count_;
}

std::vector<std::uint8_t> TableWriter::BuildDefinition(
    std::uint32_t used_map, std::uint32_t free_map,
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& lv_maps) const {
  const Format& f = format_;
  std::vector<std::uint8_t> d(f.tdef_block_size, 0);
  std::uint8_t* b = d.data();
  PutU32(b + f.tdef_row_count, row_count_);
  if (f.tdef_auto_number_flag) PutU8(b + *f.tdef_auto_number_flag, fmt::kAutoNumberFlagOn);
  PutU8(b + f.tdef_table_type, system_ ? fmt::kTableTypeSystem : fmt::kTableTypeUser);
  const auto ncols = static_cast<std::uint16_t>(layout_.size());
  PutU16(b + f.tdef_max_columns, ncols);
  PutU16(b + f.tdef_var_columns, static_cast<std::uint16_t>(var_columns_.size()));
  PutU16(b + f.tdef_column_count, ncols);
  PutU32(b + f.tdef_used_pages_map, used_map);
  PutU32(b + f.tdef_free_pages_map, free_map);

  for (std::size_t c = 0; c < layout_.size(); ++c) {
    const Layout& l = layout_[c];
    const ColumnType type = def_.columns[c].type;
    const std::size_t at = d.size();
    d.resize(at + f.col_descriptor_size, 0);
    std::uint8_t* p = d.data() + at;
    PutU8(p + f.col_type, l.type_code);
    PutU16(p + f.col_number, static_cast<std::uint16_t>(c));
    // Fixed columns store 0 here; the others store their position among the variable columns.
    PutU16(p + f.col_var_index, IsFixed(type) ? 0 : l.var_index);
    PutU16(p + f.col_number_again, static_cast<std::uint16_t>(c));
    if (IsTextual(type)) {
      PutU16(p + f.col_sort_order, fmt::kSortOrderGeneral);
      if (f.col_code_page) PutU16(p + *f.col_code_page, fmt::kCodePageWestern);
      if (f.col_misc_flags) PutU8(p + *f.col_misc_flags, fmt::kColMiscCompressedUnicode);
    }
    // Every column is marked nullable, and fixed columns also get the fixed flag.
    PutU8(p + f.col_flags, static_cast<std::uint8_t>(fmt::kColFlagNullable |
                                                     (IsFixed(type) ? fmt::kColFlagFixed : 0)));
    PutU16(p + f.col_fixed_offset, IsFixed(type) ? l.fixed_offset : 0);
    PutU16(p + f.col_length, l.stored_length);
  }
  ByteWriter w(d);
  for (const Layout& l : layout_) {
    // Names are at most 64 characters, which fits a one-byte length too.
    if (f.col_name_length_size == 1) {
      w.U8(static_cast<std::uint8_t>(l.stored_name.size()));
    } else {
      w.U16(static_cast<std::uint16_t>(l.stored_name.size()));
    }
    w.Bytes(l.stored_name);
  }
  // k walks lv_maps, which Finish fills with one pair per long-value column in the same column
  // order.
  std::size_t k = 0;
  for (std::size_t c = 0; c < layout_.size(); ++c) {
    if (!IsLongValue(def_.columns[c].type)) continue;
    w.U16(static_cast<std::uint16_t>(c));
    w.U32(lv_maps[k].first);
    w.U32(lv_maps[k].second);
    ++k;
  }
  w.U16(fmt::kLongColumnListEnd);
  // The total length is written last, once every part has been appended.
  PutU32(d.data() + fmt::kTdefLength, static_cast<std::uint32_t>(d.size()));
  return d;
}

void TableWriter::Finish(UsageMapWriter& maps) {
  // A page counts as free when DataPageRoom reports any room.
  auto free_pages = [this](const std::vector<std::uint32_t>& pages) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t p : pages) {
      if (file_.DataPageRoom(p) > 0) out.push_back(p);
    }
    return out;
  };
  // The maps for the data pages are written first, then a used and a free map for each long-value
  // column in column order.
  const std::uint32_t used_map = maps.Write(data_pages_);
  const std::uint32_t free_map = maps.Write(free_pages(data_pages_));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> lv_maps;
  for (std::size_t c = 0; c < layout_.size(); ++c) {
    if (!IsLongValue(def_.columns[c].type)) continue;
    const auto& pages = long_values_[c].pages();
    const std::uint32_t used = maps.Write(pages);
    lv_maps.emplace_back(used, maps.Write(free_pages(pages)));
  }
  const std::vector<std::uint8_t> d = BuildDefinition(used_map, free_map, lv_maps);
  // A mismatch would mean ReserveDefinition reserved the wrong number of pages.
  if (d.size() != DefinitionSize()) throw std::logic_error("table definition size miscounted");

  // The definition runs on over the pages reserved for it, each with its own header.
  const std::size_t per_page = format_.page_size - fmt::kTdefPageHeaderSize;
  for (std::size_t i = 0; i < tdef_pages_.size(); ++i) {
    std::uint8_t* p = file_.Page(tdef_pages_[i]);
    const std::size_t from = i * per_page;
    // Only the last page is short. With 4000 bytes per page and a 9000-byte definition, the pages
    // carry 4000, 4000 and 1000 bytes.
    const std::size_t n = std::min(per_page, d.size() - from);
    PutU8(p, fmt::kPageTypeTableDef);
    PutU8(p + 1, fmt::kPageMarker);
    if (format_.tdef_page_id) {
      std::copy(format_.tdef_page_id->begin(), format_.tdef_page_id->end(),
                p + fmt::kTdefPageIdOffset);
    } else {
      // Without a fixed id, this field holds the number of unused bytes on this page.
      PutU16(p + fmt::kTdefPageIdOffset, static_cast<std::uint16_t>(per_page - n));
    }
    // Each page links to the next reserved page, and the last one stores 0.
    PutU32(p + fmt::kTdefNextPageOffset, i + 1 < tdef_pages_.size() ? tdef_pages_[i + 1] : 0);
    std::copy(d.begin() + static_cast<std::ptrdiff_t>(from),
              d.begin() + static_cast<std::ptrdiff_t>(from + n), p + fmt::kTdefPageHeaderSize);
  }
}

}  // namespace jet4
