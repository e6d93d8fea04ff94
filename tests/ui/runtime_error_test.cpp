// The runtime error stop: a code table whose bm is a number stops the row rule.
// The program under test runs as a child process (this binary with
// "runtime_error_child"), answers the box and reports what it saw.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "box_watcher.h"
#include "lookup/result_store.h"
#include "suites.h"
#include "tests/support/temp_dir.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui/runtime_error_box.h"
#include "ui/search_box.h"
#include "ui_fixtures.h"

namespace {

void Print(const QString& key, const QString& value) {
  std::fputs(qPrintable(key + QLatin1Char('=') + uitest::OneLine(value) + QLatin1Char('\n')),
             stdout);
  std::fflush(stdout);
}

}  // namespace

// args: mode (startup, button or enter), path of the code table.
int RunRuntimeErrorChild(const QStringList& args) {
  if (args.size() != 2) return 2;
  const QString mode = args[0];
  const text::Text path = uitest::G(args[1]);
  ui::InstallRuntimeErrorBox();

  auto* window = new ui::MainWindow(path);  // never deleted: the stop ends the process
  lookup::ResultStore& store = *window->Results()->Store();
  const bool on_worker = mode != QLatin1String("enter");
  auto* watcher = new uitest::BoxWatcher(window, [&store, on_worker](const uitest::SeenBox& box) {
    Print("title", box.title);
    Print("text", box.text);
    Print("icon", QString::number(box.icon));
    Print("buttons", QString::number(box.buttons.toInt()));
    Print("parent", QString::number(box.has_parent));
    Print("rows_at_box", QString::number(store.RowCount()));
    // A worker that stopped parks for good once it has handed the box over;
    // the window's thread stops beneath the box itself. Either way the
    // stopped run can no longer touch the list, so what it holds is final.
    // Should none park, the count printed tells.
    if (on_worker)
      static_cast<void>(QTest::qWaitFor([] { return ui::ParkedWorkers() > 0; }, 60000));
    Print("parked", QString::number(ui::ParkedWorkers()));
    Print("rows_after", QString::number(store.RowCount()));
    Print("cells_after", QString::fromStdString(text::ToUtf8(store.Cell(0, lookup::kCodeColumn) +
                                                             store.Cell(0, lookup::kNameColumn))));
  });
  Q_UNUSED(watcher);

  if (mode == QLatin1String("startup")) {
    window->Created();
  } else if (!window->Lookup().Opened()) {
    Print("error", QStringLiteral("cannot open"));
    return 3;
  }
  window->show();
  if (mode == QLatin1String("button")) {
    QTimer::singleShot(0, window,
                       [window] { QTest::mouseClick(window->QueryButton(), Qt::LeftButton); });
  } else if (mode == QLatin1String("enter")) {
    QTimer::singleShot(0, window,
                       [window] { QTest::keyClick(window->SearchBox(), Qt::Key_Return); });
  }
  QTimer::singleShot(120000, [] {
    Print("error", QStringLiteral("no box"));
    std::_Exit(4);
  });
  QApplication::exec();
  Print("error", QStringLiteral("event loop ended"));
  return 5;
}

class RuntimeErrorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void stopShowsTheBoxThenEnds_data();
  void stopShowsTheBoxThenEnds();

 private:
  TempDir dir_;
  std::string path_;
};

void RuntimeErrorTest::initTestCase() {
  std::vector<jet4::Row> rows;
  for (int i = 0; i < 50; ++i) {
    rows.push_back({jet4::Value{std::int64_t{1000 + i}}, jet4::Null{},
                    jet4::Value{std::string("霍乱") + std::to_string(i)},
                    jet4::Value{std::string("HL")}});
  }
  path_ = uitest::WriteBabm(dir_.File("db1.mdb"), rows, uitest::NumericBmColumns());
}

void RuntimeErrorTest::stopShowsTheBoxThenEnds_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<QString>("last_line");  // routine, place
  QTest::addColumn<int>("parked");         // workers parked for good
  QTest::newRow("start-up load on a worker") << "startup"
                                             << "1, 4" << 1;
  QTest::newRow("query button on a worker") << "button"
                                            << "2, 4" << 1;
  QTest::newRow("enter on the window's thread") << "enter"
                                                << "2, 4" << 0;
}

void RuntimeErrorTest::stopShowsTheBoxThenEnds() {
  QFETCH(QString, mode);
  QFETCH(QString, last_line);
  QFETCH(int, parked);

  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("runtime_error_child"), mode, QString::fromStdString(path_)});
  QVERIFY(child.waitForStarted());
  QVERIFY(child.waitForFinished(180000));
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  const QString err = QString::fromUtf8(child.readAllStandardError());
  const QString report = QStringLiteral("stdout:\n%1\nstderr:\n%2").arg(out, err.right(4000));
  QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(report));
  QVERIFY2(child.exitCode() == 255, qPrintable(QString::number(child.exitCode()) + "\n" + report));

  QMap<QString, QString> seen;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    QVERIFY2(equals > 0, qPrintable(report));
    QVERIFY2(!seen.contains(line.left(equals)), qPrintable("more than one box\n" + report));
    seen.insert(line.left(equals), line.mid(equals + 1));
  }
  QCOMPARE(seen.value("title"), QStringLiteral("错误"));
  QCOMPARE(
      seen.value("text"),
      QStringLiteral("运行时出错!\\n\\n错误代码：5\\n\\n错误信息：数据或数组类型不匹配\\n\\n") +
          last_line);
  QCOMPARE(seen.value("icon").toInt(), int(QMessageBox::Critical));
  QCOMPARE(seen.value("buttons").toInt(), int(QMessageBox::Ok));
  QCOMPARE(seen.value("parent"), QStringLiteral("0"));
  // The stopped run appended its row before reading the code, and nothing
  // after: not before the box, and not before it could no longer run.
  QVERIFY2(seen.contains("rows_at_box"), qPrintable(report));
  QCOMPARE(seen.value("rows_at_box"), QStringLiteral("1"));
  QCOMPARE(seen.value("parked").toInt(), parked);
  QCOMPARE(seen.value("rows_after"), seen.value("rows_at_box"));
  QVERIFY2(seen.contains("cells_after"), qPrintable(report));
  QCOMPARE(seen.value("cells_after"), QString());
}

std::unique_ptr<QObject> NewRuntimeErrorTest() { return std::make_unique<RuntimeErrorTest>(); }

#include "runtime_error_test.moc"
