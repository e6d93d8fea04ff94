#pragma once
// One table: its definition pages, its rows on data pages, its long values and
// usage maps.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/jet4/long_value_writer.h"
#include "tools/jet4/names.h"
#include "tools/jet4/page_file.h"
#include "tools/jet4/usage_map_writer.h"
#include "tools/jet4/writer.h"

namespace jet4 {

class TableWriter {
 public:
  // Checks the definition; throws WriteError naming the table on a fault.
  TableWriter(PageFile& file, Table definition_only, bool system);

  // Allocates the definition pages; returns the first (the table's id).
  std::uint32_t ReserveDefinition();
  std::uint32_t definition_page() const { return tdef_pages_.front(); }
  const std::string& name() const { return def_.name; }

  // Adds a row; row_index only labels errors. Throws CellError.
  void AddRow(const Row& row, std::size_t row_index);

  // Writes the usage maps and the definition.
  void Finish(UsageMapWriter& maps);

 private:
  struct Layout {
    std::vector<std::uint8_t> stored_name;
    std::uint8_t type_code = 0;
    std::uint16_t var_index = 0;
    std::uint16_t fixed_offset = 0;
    std::uint16_t stored_length = 0;
  };
  std::vector<std::uint8_t> BuildDefinition(
      std::uint32_t used_map, std::uint32_t free_map,
      const std::vector<std::pair<std::uint32_t, std::uint32_t>>& lv_maps) const;
  std::size_t DefinitionSize() const;
  [[noreturn]] void Fail(std::size_t row_index, std::size_t column, std::string detail) const;

  // The steps of AddRow, each on the reused per-row state below.
  void EncodeCells(const Row& row, std::size_t row_index);
  // The row's bytes before its trailer, and its whole size, with the long
  // values in_row_ marks kept inside it.
  std::size_t BodySize() const;
  std::size_t RowSize() const;
  void ChooseLongValuesInRow(std::size_t row_index);
  // The variable column holding the most bytes among those accept takes, or kNoColumn.
  static constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
  template <class Accept>
  std::size_t LargestVarColumn(Accept accept) const;
  void AssembleRow();
  void PlaceRow();
  std::size_t NullMaskSize() const;
  bool IsPresent(std::size_t column) const;

  PageFile& file_;
  const Format& format_;
  Table def_;  // rows unused
  bool system_;
  std::vector<Layout> layout_;
  std::vector<std::size_t> var_columns_;  // column numbers in var order
  std::size_t fixed_size_ = 0;
  std::vector<std::uint32_t> tdef_pages_;
  std::vector<std::uint32_t> data_pages_;
  std::vector<LongValueWriter> long_values_;  // one per column, used by memo/OLE only
  std::uint32_t row_count_ = 0;

  // Reused per row.
  std::vector<std::uint8_t> row_;                    // the row as it is assembled
  std::vector<std::vector<std::uint8_t>> var_data_;  // encoded variable values, by column
  std::vector<bool> in_row_;                         // long values kept inside the row
  std::array<std::uint8_t, (kMaxColumns + 7) / 8> null_mask_{};  // one bit a column
};

}  // namespace jet4
