// Clicks in the result list copy the selected row's code (left) or name (right).
#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTest>

#include "suites.h"
#include "tests/support/temp_dir.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui/result_view.h"
#include "ui/search_box.h"
#include "ui_fixtures.h"

class ClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void clickCopiesTheSelectedRow_data();
  void clickCopiesTheSelectedRow();
  void clickWithNothingSelectedEmptiesTheClipboard_data();
  void clickWithNothingSelectedEmptiesTheClipboard();
  void headerClickCopiesNothing();

 private:
  int RowOf(const QString& code) const;
  QPoint CellCentre(int row, int column) const;

  TempDir dir_;
  std::string path_;
  std::unique_ptr<ui::MainWindow> window_;
};

const QString kSentinel = QStringLiteral("clipboard before the click");

void ClipboardTest::initTestCase() {
  path_ = uitest::WriteBabm(dir_.File("db1.mdb"), uitest::SampleRows());
}

void ClipboardTest::init() {
  window_ = std::make_unique<ui::MainWindow>(path_);
  window_->Created();
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QVERIFY(uitest::WaitForIdle(*window_));
  QVERIFY(window_->Results()->rowCount() > 300);
  QGuiApplication::clipboard()->setText(kSentinel);
}

void ClipboardTest::cleanup() { window_.reset(); }

int ClipboardTest::RowOf(const QString& code) const {
  const uitest::ListRows rows = uitest::Listed(*window_);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

QPoint ClipboardTest::CellCentre(int row, int column) const {
  ui::ResultView* list = window_->ResultList();
  const QModelIndex index = list->model()->index(row, column);
  list->scrollTo(index);
  return list->visualRect(index).center();
}

void ClipboardTest::clickCopiesTheSelectedRow_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<int>("clicked_column");
  QTest::addColumn<QString>("expected");
  QTest::newRow("code, left on code") << "B005" << Qt::LeftButton << 0 << "B005";
  QTest::newRow("code, left on name") << "B123" << Qt::LeftButton << 1 << "B123";
  QTest::newRow("joined code") << "A01x" << Qt::LeftButton << 0 << "A01x";
  QTest::newRow("CJK name, right") << "B007" << Qt::RightButton << 1 << QStringLiteral("鼠疫0");
  QTest::newRow("name of joined code, right on code")
      << "A01x" << Qt::RightButton << 0 << QStringLiteral("霍乱弧菌感染");
  QTest::newRow("name with symbols")
      << "A09+" << Qt::RightButton << 1 << QStringLiteral("霍乱Ⅱ型（埃尔托）");
  QTest::newRow("name with quote")
      << "A06" << Qt::RightButton << 1 << QStringLiteral("奥布莱恩'综合征");
  QTest::newRow("null name") << "A07" << Qt::RightButton << 1 << QString();
}

void ClipboardTest::clickCopiesTheSelectedRow() {
  QFETCH(QString, code);
  QFETCH(Qt::MouseButton, button);
  QFETCH(int, clicked_column);
  QFETCH(QString, expected);

  const int row = RowOf(code);
  QVERIFY2(row >= 0, qPrintable(code));
  ui::ResultView* list = window_->ResultList();
  // Another row is selected first: the press has to move the selection.
  const int other = row == 0 ? 1 : 0;
  list->selectRow(other);
  QCOMPARE(list->SelectedRow(), std::optional<int>(other));

  QTest::mouseClick(list->viewport(), button, {}, CellCentre(row, clicked_column));
  QCOMPARE(list->SelectedRow(), std::optional<int>(row));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QVERIFY(data && data->hasText());
  QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void ClipboardTest::clickWithNothingSelectedEmptiesTheClipboard_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<bool>("on_the_row");  // else on the empty space below it
  QTest::newRow("left, below the rows") << Qt::LeftButton << false;
  QTest::newRow("right, below the rows") << Qt::RightButton << false;
  QTest::newRow("ctrl+left on the selected row") << Qt::LeftButton << true;
  QTest::newRow("ctrl+right on the selected row") << Qt::RightButton << true;
}

void ClipboardTest::clickWithNothingSelectedEmptiesTheClipboard() {
  QFETCH(Qt::MouseButton, button);
  QFETCH(bool, on_the_row);
  // Narrow the list to one row, so there is empty space below it.
  window_->SearchBox()->setText(QStringLiteral("霍乱弧菌"));
  QTest::keyClick(window_->SearchBox(), Qt::Key_Return);
  QVERIFY(uitest::WaitForIdle(*window_));
  QCOMPARE(window_->Results()->rowCount(), 1);
  ui::ResultView* list = window_->ResultList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A01x"));

  if (on_the_row) {
    // A ctrl-click on the selected row takes the selection away.
    QTest::mouseClick(list->viewport(), button, Qt::ControlModifier, CellCentre(0, 1));
  } else {
    // The row stays current, only no longer selected.
    list->clearSelection();
    QVERIFY(list->currentIndex().isValid());
    const QPoint below(150, list->rowViewportPosition(0) + list->rowHeight(0) * 3);
    QVERIFY(!list->indexAt(below).isValid());
    QTest::mouseClick(list->viewport(), button, {}, below);
  }
  QVERIFY(!list->SelectedRow());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QVERIFY(data && data->hasText());
  QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void ClipboardTest::headerClickCopiesNothing() {
  ui::ResultView* list = window_->ResultList();
  list->selectRow(2);
  QHeaderView* header = list->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
  QTest::mouseClick(header->viewport(), Qt::RightButton, {}, QPoint(150, header->height() / 2));
  QCOMPARE(QGuiApplication::clipboard()->text(), kSentinel);
}

std::unique_ptr<QObject> NewClipboardTest() { return std::make_unique<ClipboardTest>(); }

#include "clipboard_test.moc"
