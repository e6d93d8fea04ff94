// The caption says when the list is not the whole answer: the driver failed
// part-way, or rejected the statement. Only the run whose rows the list shows
// sets it, and the next whole run restores the plain caption.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QPushButton>
#include <QTest>

#include "suites.h"
#include "tests/support/planned_fault.h"
#include "tests/support/temp_dir.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui/search_box.h"
#include "ui_fixtures.h"

namespace {

using uitest::kCaptionDriverFailed;
using uitest::kCaptionRejected;
using uitest::kCaptionWhole;

// The host sends a search's records in runs of 512, then 1024, then longer
// (codedb/host/server.cpp). One that dies as it reads the first record of the
// third run has sent the program the first two whole.
constexpr int kSentBeforeTheDeath = 512 + 1024;

// The first table of the damaged tables' manifest and the search text the
// driver dies on there.
bool FirstDamagedTable(std::string& file, QString& crash_text) {
  std::ifstream manifest(std::string(ZELVARO_DAMAGED_DIR) + "/manifest.txt");
  std::string name;
  std::string text;
  if (!(manifest >> name >> text)) return false;
  file = std::string(ZELVARO_DAMAGED_DIR) + "/" + name;
  crash_text = QString::fromStdString(text);
  return true;
}

}  // namespace

class CaptionTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void wholeRunsKeepThePlainCaption();
  void tableWithoutBabmIsRejected();
  void driverDyingOnASearchIsSaidUntilAWholeRun();
  void driverDyingPartWayKeepsTheRowsSentBefore_data();
  void driverDyingPartWayKeepsTheRowsSentBefore();
  void runEndedByTheCloseSaysNothing();

 private:
  void Open(const std::string& path);
  void SearchWithEnter(const QString& text);
  void SearchWithButton(const QString& text);

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<ui::MainWindow> window_;
};

void CaptionTest::init() { dir_ = std::make_unique<TempDir>(); }

void CaptionTest::cleanup() {
  window_.reset();
  dir_.reset();
}

void CaptionTest::Open(const std::string& path) {
  window_ = std::make_unique<ui::MainWindow>(path);
  window_->Created();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(uitest::WaitForIdle(*window_));
}

void CaptionTest::SearchWithEnter(const QString& text) {
  window_->SearchBox()->setText(text);
  QTest::keyClick(window_->SearchBox(), Qt::Key_Return);
  QVERIFY(uitest::WaitForIdle(*window_));
}

void CaptionTest::SearchWithButton(const QString& text) {
  window_->SearchBox()->setText(text);
  window_->QueryButton()->click();
  QVERIFY(uitest::WaitForIdle(*window_));
}

void CaptionTest::wholeRunsKeepThePlainCaption() {
  Open(uitest::WriteBabm(dir_->File("db1.mdb"), uitest::SampleRows()));
  QCOMPARE(window_->windowTitle(), kCaptionWhole);
  QVERIFY(window_->Results()->rowCount() > 0);
  // No match is a whole answer too.
  SearchWithEnter(QStringLiteral("没有这种病"));
  QCOMPARE(window_->Results()->rowCount(), 0);
  QCOMPARE(window_->windowTitle(), kCaptionWhole);
  SearchWithButton(QStringLiteral("没有这种病"));
  QCOMPARE(window_->windowTitle(), kCaptionWhole);
}

void CaptionTest::tableWithoutBabmIsRejected() {
  const std::string path = dir_->File("db1.mdb");
  jet4::WriteDatabase(path, {jet4::Table{"other", uitest::BabmColumns(), uitest::SampleRows()}});
  Open(path);
  QCOMPARE(window_->Results()->rowCount(), 0);
  QCOMPARE(window_->windowTitle(), kCaptionRejected);
  SearchWithButton(QStringLiteral("伤寒"));
  QCOMPARE(window_->windowTitle(), kCaptionRejected);
}

void CaptionTest::driverDyingOnASearchIsSaidUntilAWholeRun() {
  std::string damaged;
  QString crash_text;
  QVERIFY2(FirstDamagedTable(damaged, crash_text), "no damaged table listed");
  const std::string path = dir_->File("db1.mdb");
  std::filesystem::copy_file(damaged, path);
  Open(path);
  QCOMPARE(window_->windowTitle(), kCaptionWhole);  // loading every record does not crash it

  SearchWithEnter(crash_text);
  QCOMPARE(window_->windowTitle(), kCaptionDriverFailed);
  SearchWithButton(crash_text);
  QCOMPARE(window_->windowTitle(), kCaptionDriverFailed);

  // The site puts a sound table in place; the next search's fresh driver reads it whole.
  uitest::WriteBabm(path, uitest::SampleRows());
  SearchWithButton(QStringLiteral("伤寒"));
  QVERIFY(window_->Results()->rowCount() > 0);
  QCOMPARE(window_->windowTitle(), kCaptionWhole);
}

void CaptionTest::driverDyingPartWayKeepsTheRowsSentBefore_data() {
  QTest::addColumn<bool>("by_button");
  QTest::newRow("enter") << false;
  QTest::newRow("button") << true;
}

// The host dies in a search after sending more than one run of its records:
// the list shows exactly those, and says it is not whole.
void CaptionTest::driverDyingPartWayKeepsTheRowsSentBefore() {
  QFETCH(bool, by_button);
  constexpr int kTableRows = 8000;
  const QString text = QStringLiteral("病");  // in a quarter of the names
  const std::string path = uitest::WriteBabm(dir_->File("db1.mdb"), uitest::LargeRows(kTableRows));
  const std::optional<uitest::ListRows> found = uitest::DriverSearchRows(path, text);
  QVERIFY(found);
  QVERIFY2(found->size() > kSentBeforeTheDeath,
           qPrintable(QStringLiteral("only %1 rows hold the text").arg(found->size())));
  {
    // Counted from the load's statement on: every record of the load, then
    // the search's up to the first of its third run.
    zelvaro::test::PlannedFault planned("2:kill:" +
                                        std::to_string(kTableRows + kSentBeforeTheDeath + 1));
    Open(path);
  }
  QCOMPARE(window_->Results()->rowCount(), kTableRows);
  QCOMPARE(window_->windowTitle(), kCaptionWhole);

  if (by_button) {
    SearchWithButton(text);
  } else {
    SearchWithEnter(text);
  }
  QCOMPARE(window_->windowTitle(), kCaptionDriverFailed);
  const uitest::ListRows sent(found->begin(), found->begin() + kSentBeforeTheDeath);
  const auto difference = uitest::Difference(uitest::Listed(*window_), sent);
  QVERIFY2(!difference, qPrintable(difference.value_or(QString())));
}

void CaptionTest::runEndedByTheCloseSaysNothing() {
  Open(uitest::WriteBabm(dir_->File("db1.mdb"), uitest::SampleRows()));
  window_->close();
  // A run after the close finds the database closed: not a whole answer, but
  // not the list's last word either.
  const std::uint64_t clears = window_->Results()->Store()->ClearCount();
  SearchWithButton(QStringLiteral("伤寒"));
  QCOMPARE(window_->Results()->Store()->ClearCount(), clears + 1);
  QCOMPARE(window_->Results()->rowCount(), 0);
  QCOMPARE(window_->windowTitle(), kCaptionWhole);
}

std::unique_ptr<QObject> NewCaptionTest() { return std::make_unique<CaptionTest>(); }

#include "caption_test.moc"
