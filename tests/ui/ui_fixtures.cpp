/*
 * Builds code tables for the UI tests and reads back both what the window lists and what the
 * database driver returns, so a test can compare the two row by row. SampleRows and LargeRows give
 * jet4 rows for WriteBabm. DriverRows and DriverSearchRows send a statement through the driver and
 * turn its pairs into ListRows. Listed reads the same shape from the result model, and Difference
 * reports the first mismatch. FillStore and WaitForIdle let tests put rows into the store and wait
 * until the view shows them.
 */
#include "ui_fixtures.h"

#include <exception>

#include <QTest>

#include "codedb/host/dialect.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "lookup/statements.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"

namespace uitest {
namespace {

using zelvaro::test::kNull;

jet4::Value T(const QString& text) { return zelvaro::test::T(text.toStdString()); }

struct Disease {
  const char* name;
  const char* initials;
};

// Twenty name and initials pairs that the generators cycle through, adding a number to each.
constexpr Disease kDiseases[] = {
    {"霍乱", "HL"},       {"伤寒", "SH"},          {"副伤寒", "FSH"}, {"细菌性痢疾", "XJXLJ"},
    {"阿米巴病", "AMBB"}, {"肠道感染", "CDGR"},    {"结核病", "JHB"}, {"鼠疫", "SY"},
    {"炭疽", "TJ"},       {"布鲁氏菌病", "BLSJB"}, {"麻风", "MF"},    {"破伤风", "PSF"},
    {"白喉", "BH"},       {"百日咳", "BRK"},       {"猩红热", "XHR"}, {"脑膜炎", "NMY"},
    {"败血症", "BXZ"},    {"梅毒", "MD"},          {"淋病", "LB"},    {"钩端螺旋体病", "GDLXTB"},
};
constexpr int kDiseaseCount = sizeof kDiseases / sizeof kDiseases[0];

QString Describe(const ListRow& row) { return QStringLiteral("[%1 | %2]").arg(row.code, row.name); }

}  // namespace

// Rows are compared pairwise up to the shorter length, and the first unequal pair is reported with
// its index. The size is reported only when all shared rows match. For example, 3 listed rows that
// equal the first 3 of 4 expected give "3 rows listed, 4 expected".
std::optional<QString> Difference(const ListRows& actual, const ListRows& expected) {
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    if (!(actual[i] == expected[i])) {
      return QStringLiteral("row %1: listed %2, expected %3")
          .arg(i)
          .arg(Describe(actual[i]), Describe(expected[i]));
    }
  }
  if (actual.size() != expected.size()) {
    return QStringLiteral("%1 rows listed, %2 expected").arg(actual.size()).arg(expected.size());
  }
  return std::nullopt;
}

text::Text G(const QString& text) { return zelvaro::test::G(text.toStdString()); }

std::vector<jet4::Row> SampleRows() {
  // The first two values of a row make the listed code: A01 with x lists as A01x. The other rows
  // have an empty or NULL second value, a NULL name or NULL initials.
  std::vector<jet4::Row> rows = {
      {T("A01"), T("x"), T("霍乱弧菌感染"), T("HLHJGR")},
      {T("A02"), T(""), T("伤寒杆菌败血症"), T("SHGJBXZ")},
      {T("A03"), kNull, T("百分之100%病"), T("BFZ")},
      {T("A04"), kNull, T("下划线_病"), T("XHXB")},
      {T("A05"), kNull, T("方括号[1]病"), T("FKHB")},
      {T("A06"), kNull, T("奥布莱恩'综合征"), T("ABLEZHZ")},
      {T("A07"), kNull, kNull, T("WMC")},
      {T("A08"), kNull, T("无简写的病"), kNull},
      {T("A09"), T("+"), T("霍乱Ⅱ型（埃尔托）"), T("HL2X")},
  };
  // 300 more rows, B000 to B299. Row i takes pair i % 20 with the suffix i / 20. For example, i =
  // 21 gives B021, 伤寒1 and SH1.
  for (int i = 0; i < 300; ++i) {
    const Disease& disease = kDiseases[i % kDiseaseCount];
    const QString code = QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString suffix = QString::number(i / kDiseaseCount);
    rows.push_back({T(code), kNull, T(QString::fromUtf8(disease.name) + suffix),
                    T(QString::fromUtf8(disease.initials) + suffix)});
  }
  return rows;
}

std::vector<jet4::Row> LargeRows(int count) {
  std::vector<jet4::Row> rows;
  rows.reserve(count);
  // Codes are C followed by five zero-padded digits. Every 97th row (i = 0, 97, 194, …) gets the
  // second value y. Names and initials carry i itself, so each name is unique.
  for (int i = 0; i < count; ++i) {
    const Disease& disease = kDiseases[i % kDiseaseCount];
    const QString code = QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
    const QString number = QString::number(i);
    rows.push_back({T(code), i % 97 == 0 ? T("y") : kNull,
                    T(QString::fromUtf8(disease.name) + number),
                    T(QString::fromUtf8(disease.initials) + number)});
  }
  return rows;
}

std::optional<ListRows> DriverRows(const std::string& path, const text::Text& statement) {
  ListRows rows;
  try {
    for (const auto& [code, name] : zelvaro::test::DriverRows(path, text::ToUtf8(statement))) {
      rows.push_back({QString::fromStdString(code), QString::fromStdString(name)});
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return rows;
}

std::optional<ListRows> DriverSearchRows(const std::string& path, const QString& text) {
  // Builds the program's own search statement, with the text as both arguments, adapted to the MDB
  // Tools dialect, so the expected rows come from the statement the program sends.
  return DriverRows(path, codedb::host::AdaptStatement(lookup::SearchStatement(G(text), G(text)),
                                                       codedb::host::Dialect::kMdbTools));
}

// Reads the display text of columns 0 and 1 for each row the model reports. It shows only rows the
// view has been told about, not rows still waiting in the store.
ListRows Listed(const ui::ResultModel& model) {
  ListRows rows;
  const int count = model.rowCount();
  rows.reserve(count);
  for (int row = 0; row < count; ++row) {
    rows.push_back({model.data(model.index(row, 0), Qt::DisplayRole).toString(),
                    model.data(model.index(row, 1), Qt::DisplayRole).toString()});
  }
  return rows;
}

ListRows Listed(const ui::MainWindow& window) { return Listed(*window.Results()); }

void FillStore(ui::ResultModel& model, const ListRows& rows) {
  // Starts a run and clears it before appending, as a search run does. Tests then wait for
  // UpToDate before reading the model.
  auto sink = model.Store()->BeginRun();
  sink->Clear();
  for (const ListRow& row : rows) {
    const int index = sink->AppendRow();
    sink->SetCellText(index, lookup::kCodeColumn, G(row.code));
    sink->SetCellText(index, lookup::kNameColumn, G(row.name));
  }
}

bool WaitForIdle(const ui::MainWindow& window, int timeout_ms) {
  // Polls both conditions together: a finished worker can leave rows the view has not caught up
  // with yet.
  return QTest::qWaitFor(
      [&] { return window.Lookup().RunningWorkers() == 0 && window.Results()->UpToDate(); },
      timeout_ms);
}

}  // namespace uitest
