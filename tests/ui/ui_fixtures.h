#pragma once
// Code tables written with the project's writer, and what the window and the
// driver make of them.
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "tests/support/code_table.h"
#include "text/text.h"
#include "tools/jet4/writer.h"

namespace ui {
class MainWindow;
class ResultModel;
}  // namespace ui

namespace uitest {

// The window's captions: the list is whole, the driver failed part-way, the
// driver rejected the statement.
inline const QString kCaptionWhole = QStringLiteral("Zelvaro");
inline const QString kCaptionDriverFailed = QStringLiteral("Zelvaro — 列表不完整：数据库驱动出错");
inline const QString kCaptionRejected = QStringLiteral("Zelvaro — 查询失败：数据库拒绝了查询语句");

struct ListRow {
  QString code;
  QString name;
  bool operator==(const ListRow&) const = default;
};
using ListRows = std::vector<ListRow>;

// Null when the rows are equal, else where and how they differ.
std::optional<QString> Difference(const ListRows& actual, const ListRows& expected);

// The code table as the core tests write it.
using zelvaro::test::BabmColumns;
using zelvaro::test::NumericBmColumns;
using zelvaro::test::WriteBabm;

// GB18030 bytes of the text.
text::Text G(const QString& text);

// A few hundred codes: CJK names, one joined code (A01 + x), an empty and NULL
// fm, NULL name1 and jx, and names holding ', %, _ and [ ].
std::vector<jet4::Row> SampleRows();
// count generated codes, names drawn from a small set of diseases.
std::vector<jet4::Row> LargeRows(int count);

// What the driver itself returns for a statement, as list rows (code = bm + fm).
// Null when the driver rejects the statement.
std::optional<ListRows> DriverRows(const std::string& path, const text::Text& statement);
// The same for the search statement the program sends this driver for text.
std::optional<ListRows> DriverSearchRows(const std::string& path, const QString& text);

// What the list shows: the rows the view has been told about.
ListRows Listed(const ui::ResultModel& model);
ListRows Listed(const ui::MainWindow& window);

// Makes rows the store's content as one new run would, on the calling thread.
void FillStore(ui::ResultModel& model, const ListRows& rows);

// Waits until no worker of the window runs and the view has caught up with the store.
bool WaitForIdle(const ui::MainWindow& window, int timeout_ms = 60000);

}  // namespace uitest
