// The caption says when the list is not the whole answer: the driver failed
// part-way, or rejected the statement. Only the run whose rows the list shows
// sets it, and the next whole run restores the plain caption.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QPushButton>
#include <QTest>

#include "suites.h"
#include "tests/support/temp_dir.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui/search_box.h"
#include "ui_fixtures.h"

namespace {

const QString kWhole = QStringLiteral("Zelvaro");
const QString kDriverFailed = QStringLiteral("Zelvaro — 列表不完整：数据库驱动出错");
const QString kRejected = QStringLiteral("Zelvaro — 查询失败：数据库拒绝了查询语句");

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
  QCOMPARE(window_->windowTitle(), kWhole);
  QVERIFY(window_->Results()->rowCount() > 0);
  // No match is a whole answer too.
  SearchWithEnter(QStringLiteral("没有这种病"));
  QCOMPARE(window_->Results()->rowCount(), 0);
  QCOMPARE(window_->windowTitle(), kWhole);
  SearchWithButton(QStringLiteral("没有这种病"));
  QCOMPARE(window_->windowTitle(), kWhole);
}

void CaptionTest::tableWithoutBabmIsRejected() {
  const std::string path = dir_->File("db1.mdb");
  jet4::WriteDatabase(path, {jet4::Table{"other", uitest::BabmColumns(), uitest::SampleRows()}});
  Open(path);
  QCOMPARE(window_->Results()->rowCount(), 0);
  QCOMPARE(window_->windowTitle(), kRejected);
  SearchWithButton(QStringLiteral("伤寒"));
  QCOMPARE(window_->windowTitle(), kRejected);
}

void CaptionTest::driverDyingOnASearchIsSaidUntilAWholeRun() {
  std::string damaged;
  QString crash_text;
  QVERIFY2(FirstDamagedTable(damaged, crash_text), "no damaged table listed");
  const std::string path = dir_->File("db1.mdb");
  std::filesystem::copy_file(damaged, path);
  Open(path);
  QCOMPARE(window_->windowTitle(), kWhole);  // loading every record does not crash it

  SearchWithEnter(crash_text);
  QCOMPARE(window_->windowTitle(), kDriverFailed);
  SearchWithButton(crash_text);
  QCOMPARE(window_->windowTitle(), kDriverFailed);

  // The site puts a sound table in place; the next search's fresh driver reads it whole.
  uitest::WriteBabm(path, uitest::SampleRows());
  SearchWithButton(QStringLiteral("伤寒"));
  QVERIFY(window_->Results()->rowCount() > 0);
  QCOMPARE(window_->windowTitle(), kWhole);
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
  QCOMPARE(window_->windowTitle(), kWhole);
}

std::unique_ptr<QObject> NewCaptionTest() { return std::make_unique<CaptionTest>(); }

#include "caption_test.moc"
