// Overlapping runs: whatever mix of start-up load, button clicks and Enter,
// the list ends holding exactly the newest run's rows.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <QPushButton>
#include <QTest>

#include "lookup/loader.h"
#include "suites.h"
#include "tests/support/planned_fault.h"
#include "tests/support/poll.h"
#include "tests/support/temp_dir.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui/search_box.h"
#include "ui_fixtures.h"

namespace {

constexpr int kLargeTable = 40000;
constexpr int kIdleTimeoutMs = 300000;  // generous: the threads build is slow

// Search texts of very different result sizes, cycled through by the clicks.
const QStringList kTexts = {
    QString(),
    QStringLiteral("伤寒"),
    QStringLiteral("1"),
    QStringLiteral("霍乱77"),
    QStringLiteral("不存在"),
    QStringLiteral("BXZ1"),
    QStringLiteral("%"),
    QStringLiteral("9_9"),
    QStringLiteral("鼠疫3"),
    QStringLiteral("y"),
    QStringLiteral("HL12"),
    QStringLiteral("'"),
};

}  // namespace

class OverlapTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void searchRightAfterStartUpWins_data();
  void searchRightAfterStartUpWins();
  void searchWhileTheStartUpLoadReads_data();
  void searchWhileTheStartUpLoadReads();
  void newestOfManyClicksWins_data();
  void newestOfManyClicksWins();

 private:
  void OpenWindow();
  void ExpectListFor(const QString& text);

  TempDir dir_;
  std::string path_;
  std::unique_ptr<ui::MainWindow> window_;
};

void OverlapTest::initTestCase() {
  path_ = uitest::WriteBabm(dir_.File("db1.mdb"), uitest::LargeRows(kLargeTable));
}

void OverlapTest::init() { window_.reset(); }

void OverlapTest::OpenWindow() {
  window_ = std::make_unique<ui::MainWindow>(path_);
  window_->Created();
  window_->show();
}

void OverlapTest::cleanup() {
  // Waiting first keeps the next window's runs apart from this one's.
  if (window_) QVERIFY(uitest::WaitForIdle(*window_, kIdleTimeoutMs));
  window_.reset();
}

void OverlapTest::ExpectListFor(const QString& text) {
  QVERIFY(uitest::WaitForIdle(*window_, kIdleTimeoutMs));
  const std::optional<uitest::ListRows> driver = uitest::DriverSearchRows(path_, text);
  // The driver refuses a doubled quote; the program then lists nothing.
  const uitest::ListRows expected = driver.value_or(uitest::ListRows());
  const auto difference = uitest::Difference(uitest::Listed(*window_), expected);
  QVERIFY2(!difference,
           qPrintable(QStringLiteral("text \"%1\": %2").arg(text, difference.value_or(QString()))));
  // The newest run was read whole, or rejected whole (a doubled quote).
  QCOMPARE(window_->windowTitle(), driver ? uitest::kCaptionWhole : uitest::kCaptionRejected);
}

void OverlapTest::searchRightAfterStartUpWins_data() {
  QTest::addColumn<bool>("by_button");
  QTest::addColumn<QString>("text");
  QTest::newRow("enter, few rows") << false << QStringLiteral("霍乱77");
  QTest::newRow("button, few rows") << true << QStringLiteral("霍乱77");
  QTest::newRow("button, many rows") << true << QStringLiteral("伤寒");
}

void OverlapTest::searchRightAfterStartUpWins() {
  QFETCH(bool, by_button);
  QFETCH(QString, text);
  OpenWindow();
  // Before any event-loop pass: the start-up load still waits for the first frame.
  window_->SearchBox()->setText(text);
  if (by_button) {
    QTest::mouseClick(window_->QueryButton(), Qt::LeftButton);
  } else {
    QTest::keyClick(window_->SearchBox(), Qt::Key_Return);
  }
  ExpectListFor(text);
}

void OverlapTest::searchWhileTheStartUpLoadReads_data() {
  QTest::addColumn<bool>("by_button");
  QTest::addColumn<QString>("text");
  QTest::newRow("enter, few rows") << false << QStringLiteral("霍乱77");
  QTest::newRow("enter, many rows") << false << QStringLiteral("伤寒");
  QTest::newRow("button, few rows") << true << QStringLiteral("霍乱77");
  QTest::newRow("button, many rows") << true << QStringLiteral("伤寒");
}

// The driver holds the load's first request for more records (the open, the
// statement with the first records, then this one), so the search starts at a
// definite point: rows of the load listed, more to come.
void OverlapTest::searchWhileTheStartUpLoadReads() {
  QFETCH(bool, by_button);
  QFETCH(QString, text);
  const std::string held = dir_.File("held");
  std::filesystem::remove(held);  // left by a case that failed while the driver held
  {
    zelvaro::test::PlannedFault planned("3:hold", held);
    OpenWindow();
  }
  // The event loop runs meanwhile: the load waits for the window's first frame.
  QVERIFY2(QTest::qWaitFor([&] { return std::filesystem::exists(held); }, kIdleTimeoutMs),
           "the load never asked for more records");
  QVERIFY2(QTest::qWaitFor([&] { return !uitest::Listed(*window_).empty(); }, kIdleTimeoutMs),
           "the list shows none of the load's rows");
  const std::size_t listed = uitest::Listed(*window_).size();
  QVERIFY2(listed < kLargeTable, qPrintable(QStringLiteral("%1 rows listed").arg(listed)));
  QCOMPARE(window_->Lookup().RunningWorkers(), 1);

  // The driver goes on once the search has cleared the list; from a thread
  // of its own, as Enter holds this one until its rows are in.
  const std::shared_ptr<lookup::ResultStore> store = window_->Results()->Store();
  const std::uint64_t load_clears = store->ClearCount();
  std::atomic<bool> search_cleared = false;
  std::thread release([&] {
    search_cleared = zelvaro::test::PollUntil([&] { return store->ClearCount() != load_clears; },
                                              zelvaro::test::kMarkWait);
    std::filesystem::remove(held);
  });
  window_->SearchBox()->setText(text);
  if (by_button) {
    QTest::mouseClick(window_->QueryButton(), Qt::LeftButton);
  } else {
    QTest::keyClick(window_->SearchBox(), Qt::Key_Return);
  }
  release.join();
  QVERIFY2(search_cleared, "the search never cleared the list");
  ExpectListFor(text);
}

void OverlapTest::newestOfManyClicksWins_data() {
  QTest::addColumn<bool>("enter_last");
  QTest::newRow("a click last") << false;
  QTest::newRow("enter last") << true;
}

void OverlapTest::newestOfManyClicksWins() {
  QFETCH(bool, enter_last);
  OpenWindow();
  ui::SearchBox* box = window_->SearchBox();
  QString last;
  for (int i = 0; i < 100; ++i) {
    last = kTexts[i % kTexts.size()];
    box->setText(last);
    QTest::mouseClick(window_->QueryButton(), Qt::LeftButton);
    if (i % 10 == 4) {
      // Enter with a selective text now and then, so the window's own runs stay short.
      box->setText(QStringLiteral("HL") + QString::number(i));
      last = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    }
    if (i % 7 == 0) QCoreApplication::processEvents();
  }
  if (enter_last) {
    last = QStringLiteral("鼠疫3");
    box->setText(last);
    QTest::keyClick(box, Qt::Key_Return);
  }
  ExpectListFor(last);
}

std::unique_ptr<QObject> NewOverlapTest() { return std::make_unique<OverlapTest>(); }

#include "overlap_test.moc"
