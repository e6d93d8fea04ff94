// The result list's model: rows filled into the store from any thread reach
// the view in bounded batches, and a refill resets it.
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <utility>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "suites.h"
#include "ui/result_model.h"
#include "ui/result_view.h"
#include "ui_fixtures.h"

using uitest::ListRows;

namespace {

ListRows Numbered(int count, const QString& prefix) {
  ListRows rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({prefix + QString::number(i), QStringLiteral("病名%1").arg(i)});
  }
  return rows;
}

// Appends count short rows through sink, as a loader run would.
void AppendRows(lookup::ResultSink& sink, int count, int first = 0) {
  for (int i = first; i < first + count; ++i) {
    const int row = sink.AppendRow();
    sink.SetCellText(row, lookup::kCodeColumn, "C" + std::to_string(i));
    sink.SetCellText(row, lookup::kNameColumn, "N" + std::to_string(i));
  }
}

// Counts which rows the view asks the model for.
class WatchedModel : public ui::ResultModel {
 public:
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    asked_rows_.insert(index.row());
    return ui::ResultModel::data(index, role);
  }
  std::set<int> TakeAskedRows() const { return std::exchange(asked_rows_, {}); }

 private:
  mutable std::set<int> asked_rows_;
};

}  // namespace

class ResultModelTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheStoresRows();
  void refillResets_data();
  void refillResets();
  void appendsArriveInOneBlock();
  void lastRowFilledLaterIsShown();
  void supersededRunChangesNothing();
  void endOfARunIsSyncedAtOnce();
  void millionRowsArriveInBoundedSyncs();
  void workerFillsWhileTheWindowReads();
  void modelGoesWhileAWorkerWrites();
};

void ResultModelTest::showsTheStoresRows() {
  ui::ResultModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QCOMPARE(model.rowCount(), 0);
  const ListRows rows = {{"A01x", QStringLiteral("霍乱弧菌感染")}, {"B", QString()}, {"C9", "x"}};
  uitest::FillStore(model, rows);
  QVERIFY(!model.UpToDate());  // told on the window's thread, not from inside the sink
  QTRY_VERIFY(model.UpToDate());
  QCOMPARE(uitest::Listed(model), rows);
  QCOMPARE(model.CellText(0, lookup::kNameColumn), uitest::G(QStringLiteral("霍乱弧菌感染")));
  QCOMPARE(model.CellText(3, lookup::kCodeColumn), text::Text());
}

void ResultModelTest::refillResets_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");
  QTest::newRow("fewer rows") << 50 << 3;
  QTest::newRow("as many rows") << 20 << 20;
  QTest::newRow("more rows") << 5 << 40;
  QTest::newRow("to nothing") << 10 << 0;
}

void ResultModelTest::refillResets() {
  QFETCH(int, first);
  QFETCH(int, second);
  ui::ResultModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  uitest::FillStore(model, Numbered(first, "A"));
  QTRY_VERIFY(model.UpToDate());
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  uitest::FillStore(model, Numbered(second, "B"));
  QTRY_VERIFY(model.UpToDate());
  QCOMPARE(resets.count(), 1);
  QCOMPARE(uitest::Listed(model), Numbered(second, "B"));
}

void ResultModelTest::appendsArriveInOneBlock() {
  ui::ResultModel model;
  uitest::FillStore(model, Numbered(10, "A"));
  QTRY_VERIFY(model.UpToDate());
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  auto sink = model.Store()->BeginRun();  // no Clear: the run only appends
  AppendRows(*sink, 5000);
  QTRY_VERIFY(model.UpToDate());
  QCOMPARE(resets.count(), 0);
  QCOMPARE(inserted.count(), 1);
  QCOMPARE(inserted.at(0).at(1).toInt(), 10);
  QCOMPARE(inserted.at(0).at(2).toInt(), 5009);
  QCOMPARE(model.rowCount(), 5010);
  QCOMPARE(model.data(model.index(5009, 1)).toString(), QStringLiteral("N4999"));
}

void ResultModelTest::lastRowFilledLaterIsShown() {
  ui::ResultModel model;
  auto sink = model.Store()->BeginRun();
  sink->Clear();
  AppendRows(*sink, 3);
  const int row = sink->AppendRow();
  QTRY_VERIFY(model.UpToDate());
  QCOMPARE(model.rowCount(), 4);
  QCOMPARE(model.data(model.index(3, 0)).toString(), QString());

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  sink->SetCellText(row, lookup::kCodeColumn, "Z1");
  sink->SetCellText(row, lookup::kNameColumn, uitest::G(QStringLiteral("鼠疫")));
  QTRY_VERIFY(!changed.isEmpty());
  QCOMPARE(changed.last().at(0).value<QModelIndex>().row(), 3);
  QCOMPARE(changed.last().at(1).value<QModelIndex>().row(), 3);
  QCOMPARE(changed.last().at(1).value<QModelIndex>().column(), 1);
  QCOMPARE(model.data(model.index(3, 1)).toString(), QStringLiteral("鼠疫"));
}

void ResultModelTest::supersededRunChangesNothing() {
  ui::ResultModel model;
  auto old_run = model.Store()->BeginRun();
  auto new_run = model.Store()->BeginRun();
  new_run->Clear();
  AppendRows(*new_run, 2);
  old_run->Clear();
  AppendRows(*old_run, 7, 100);
  QVERIFY(old_run->Superseded());
  QTRY_VERIFY(model.UpToDate());
  QCOMPARE(uitest::Listed(model), ListRows({{"C0", "N0"}, {"C1", "N1"}}));
}

// Rows that arrive while the interval runs are told when the run ends, not
// when the interval is over. Only the model's queued calls are delivered here,
// never a timer, so the interval cannot end in between however slow the machine.
void ResultModelTest::endOfARunIsSyncedAtOnce() {
  ui::ResultModel model;
  auto sink = model.Store()->BeginRun();
  sink->Clear();
  QCoreApplication::sendPostedEvents(&model,
                                     QEvent::MetaCall);  // the Clear's sync starts the interval
  QVERIFY(model.UpToDate());
  AppendRows(*sink, 5);
  QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
  QCOMPARE(model.rowCount(), 0);  // held back by the interval
  sink.reset();
  QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
  QVERIFY(model.UpToDate());
  QCOMPARE(model.rowCount(), 5);
}

// A million rows reach the view in bounded blocks, and neither a sync nor a
// paint costs anything per row: the view is never asked for a row off screen.
void ResultModelTest::millionRowsArriveInBoundedSyncs() {
  constexpr int kRows = 1000000;
  WatchedModel model;
  ui::ResultView view(nullptr);
  view.setModel(&model);
  view.resize(404, 208);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  auto sink = model.Store()->BeginRun();
  sink->Clear();
  AppendRows(*sink, kRows);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.TakeAskedRows();
  int syncs = 0;
  while (!model.UpToDate() && syncs < 10000) {
    model.Sync();
    ++syncs;
  }
  QVERIFY(model.UpToDate());
  QCOMPARE(model.rowCount(), kRows);
  qInfo("%d syncs, block limit now %zu", syncs, model.BlockLimit());
  // Told in several bounded blocks, never all at once: one reset, then appends,
  // and at most the last row told changed in each sync.
  QVERIFY(syncs > 1);
  QCOMPARE(resets.count(), 1);
  QVERIFY(!inserted.isEmpty());
  QVERIFY(inserted.count() < syncs);
  for (const QList<QVariant>& block : inserted) {
    QVERIFY(block.at(2).toInt() - block.at(1).toInt() + 1 <= 256 * 1024);
  }
  QCOMPARE(inserted.last().at(2).toInt(), kRows - 1);
  QVERIFY(changed.count() < syncs);
  for (const QList<QVariant>& change : changed) {
    QCOMPARE(change.at(0).value<QModelIndex>().row(), change.at(1).value<QModelIndex>().row());
  }
  // How many rows the view can show at once, a partial one at each edge included.
  const int fitting = view.viewport()->height() / view.rowHeight(0) + 2;
  const std::set<int> asked_in_syncs = model.TakeAskedRows();
  const int last_asked = asked_in_syncs.empty() ? -1 : *asked_in_syncs.rbegin();
  QVERIFY2(last_asked < fitting, qPrintable(QStringLiteral("asked for row %1").arg(last_asked)));

  view.scrollToBottom();
  view.viewport()->grab();
  const std::set<int> painted = model.TakeAskedRows();
  QVERIFY(!painted.empty());
  QVERIFY2(*painted.begin() >= kRows - fitting,
           qPrintable(QStringLiteral("asked for row %1").arg(*painted.begin())));
  QCOMPARE(*painted.rbegin(), kRows - 1);
  QCOMPARE(model.data(model.index(kRows - 1, 0)).toString(), QStringLiteral("C999999"));
}

void ResultModelTest::workerFillsWhileTheWindowReads() {
  constexpr int kRows = 60000;
  ui::ResultModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  std::shared_ptr<lookup::ResultStore> store = model.Store();
  auto first = store->BeginRun();
  auto second = store->BeginRun();
  std::atomic<bool> done{false};
  // One thread loses the list half way; the other then refills it.
  std::thread worker([&] {
    first->Clear();
    AppendRows(*first, 1000);
    second->Clear();
    AppendRows(*second, kRows);
    AppendRows(*first, 1000);  // superseded: dropped
    done = true;
  });
  while (!done) {
    QCoreApplication::processEvents();
    // The window reads whatever it has been told about while the worker writes.
    const int rows = model.rowCount();
    if (rows > 0) model.data(model.index(rows - 1, 0));
  }
  worker.join();
  QTRY_VERIFY(model.UpToDate());
  QCOMPARE(model.rowCount(), kRows);
  for (int row : {0, kRows / 2, kRows - 1}) {
    QCOMPARE(model.data(model.index(row, 0)).toString(), QStringLiteral("C%1").arg(row));
  }
}

void ResultModelTest::modelGoesWhileAWorkerWrites() {
  auto model = std::make_unique<ui::ResultModel>();
  std::shared_ptr<lookup::ResultStore> store = model->Store();
  auto sink = store->BeginRun();
  std::atomic<int> appended{0};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    sink->Clear();
    while (!stop) {
      AppendRows(*sink, 1, appended);
      ++appended;
    }
  });
  QTRY_VERIFY(appended > 2000);
  model.reset();  // the listener is cleared; the worker keeps writing into the store
  const int at_reset = appended;
  QTRY_VERIFY(appended > at_reset + 2000);
  stop = true;
  worker.join();
  QCOMPARE(store->RowCount(), static_cast<std::size_t>(appended.load()));
  QCoreApplication::processEvents();  // a sync posted before the reset must not run
}

std::unique_ptr<QObject> NewResultModelTest() { return std::make_unique<ResultModelTest>(); }

#include "result_model_test.moc"
