// Start-up: the failed-open box, and the load of every code into the list.
#include <algorithm>
#include <cstdint>

#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include "box_watcher.h"
#include "lookup/loader.h"
#include "lookup/result_store.h"
#include "lookup/statements.h"
#include "suites.h"
#include "tests/support/temp_dir.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui_fixtures.h"

namespace {

// What the list model and the store behind it held when the window was first painted.
class FirstPaintWatcher : public QObject {
 public:
  explicit FirstPaintWatcher(ui::MainWindow* window) : window_(window) {
    window->installEventFilter(this);
  }
  int rows_at_first_paint = -1;
  std::size_t stored_at_first_paint = 0;
  std::uint64_t clears_at_first_paint = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == window_ && event->type() == QEvent::Paint && rows_at_first_paint < 0) {
      rows_at_first_paint = window_->Results()->rowCount();
      stored_at_first_paint = window_->Results()->Store()->RowCount();
      clears_at_first_paint = window_->Results()->Store()->ClearCount();
    }
    return false;
  }

 private:
  ui::MainWindow* window_;
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void failedOpenTellsTheUserAndCloses_data();
  void failedOpenTellsTheUserAndCloses();
  void loadsEveryCodeInDriverOrder();
  void loadWaitsForTheFirstFrame();
  void loadRunsAlsoWithoutAFrame();

 private:
  TempDir dir_;
};

void StartupTest::failedOpenTellsTheUserAndCloses_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("missing file") << "absent.mdb";
  QTest::newRow("not an access file") << "garbage.mdb";
}

void StartupTest::failedOpenTellsTheUserAndCloses() {
  QFETCH(QString, file);
  const std::string path = dir_.File(file.toStdString());
  if (file.startsWith(QLatin1String("garbage"))) {
    QFile garbage(QString::fromStdString(path));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, '\x5a'));
  }

  ui::MainWindow window(path);
  uitest::BoxWatcher watcher(&window);
  window.Created();  // returns only once the box is answered
  QCOMPARE(watcher.Seen().size(), std::size_t{1});
  const uitest::SeenBox& box = watcher.Seen().front();
  QCOMPARE(box.text, QStringLiteral("打开数据库失败！"));
  QCOMPARE(box.title, QStringLiteral("信息："));
  QCOMPARE(box.icon, QMessageBox::NoIcon);
  QVERIFY(!box.has_icon_pixmap);
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QVERIFY(!box.has_parent);
  QCOMPARE(box.modality, Qt::ApplicationModal);
  QVERIFY(!box.watched_window_visible);

  // The close waits for the event loop, so the window still comes up first.
  QVERIFY(!window.isVisible());
  window.show();
  QVERIFY(window.isVisible());
  QTRY_VERIFY(!window.isVisible());
  QCOMPARE(watcher.Seen().size(), std::size_t{1});
  // The loader still ran, against no database: it cleared the list and found nothing.
  QVERIFY(uitest::WaitForIdle(window));
  QCOMPARE(window.Results()->Store()->ClearCount(), std::uint64_t{1});
  QCOMPARE(window.Results()->rowCount(), 0);
}

void StartupTest::loadsEveryCodeInDriverOrder() {
  const std::string path = uitest::WriteBabm(dir_.File("db1.mdb"), uitest::SampleRows());
  const std::optional<uitest::ListRows> expected =
      uitest::DriverRows(path, lookup::LoadAllStatement());
  QVERIFY(expected);
  QCOMPARE(expected->size(), uitest::SampleRows().size());
  // The joined code and a CJK name are among them, as the driver has them.
  QVERIFY(std::count(expected->begin(), expected->end(),
                     uitest::ListRow{"A01x", QStringLiteral("霍乱弧菌感染")}) == 1);

  ui::MainWindow window(path);
  uitest::BoxWatcher watcher(&window);
  window.Created();
  window.show();
  QVERIFY(uitest::WaitForIdle(window));
  QVERIFY(watcher.Seen().empty());
  QVERIFY(window.isVisible());
  const auto difference = uitest::Difference(uitest::Listed(window), *expected);
  QVERIFY2(!difference, qPrintable(difference.value_or(QString())));
}

// The start-up load reads nothing before the window's first frame is out, so
// that frame has the processors to itself; the rows follow by themselves.
void StartupTest::loadWaitsForTheFirstFrame() {
  const std::string path = uitest::WriteBabm(dir_.File("db1.mdb"), uitest::SampleRows());
  const int rows = static_cast<int>(uitest::SampleRows().size());
  ui::MainWindow window(path);
  FirstPaintWatcher first_paint(&window);
  window.Created();
  // Before anything is drawn, the load is held at the first frame.
  QTRY_VERIFY(window.Lookup().StartupLoadHeld());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(first_paint.rows_at_first_paint >= 0);
  QCOMPARE(first_paint.clears_at_first_paint, std::uint64_t{0});
  QCOMPARE(first_paint.stored_at_first_paint, std::size_t{0});
  QCOMPARE(first_paint.rows_at_first_paint, 0);
  QTRY_COMPARE(window.Results()->rowCount(), rows);
}

// A window that is never drawn still gets its rows, a little later.
void StartupTest::loadRunsAlsoWithoutAFrame() {
  const std::string path = uitest::WriteBabm(dir_.File("db1.mdb"), uitest::SampleRows());
  const int rows = static_cast<int>(uitest::SampleRows().size());
  ui::MainWindow window(path);
  window.Created();
  QTRY_COMPARE(window.Results()->rowCount(), rows);
  QCOMPARE(window.Results()->Store()->ClearCount(), std::uint64_t{1});
  QVERIFY(!window.isVisible());
}

std::unique_ptr<QObject> NewStartupTest() { return std::make_unique<StartupTest>(); }

#include "startup_test.moc"
