// Runs one suite of the window's tests: ui_tests SUITE [Qt Test options].
// With "runtime_error_child" first it is instead the program under test of the
// runtime error suite.
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QTest>
#include <QThreadPool>

#include "suites.h"
#include "tests/support/threads_ended.h"

namespace {

using SuiteFactory = std::unique_ptr<QObject> (*)();

// Qt's pooled threads end too before the program does (threads_ended.h).
void AwaitEveryThreadEnded(std::ptrdiff_t before) {
  constexpr int kGiveUpMs = 10000;
  QThreadPool::globalInstance()->waitForDone(kGiveUpMs);
  zelvaro::test::AwaitThreadsEnded(before, std::chrono::milliseconds(kGiveUpMs));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Tests close windows on purpose; that must not end anything.
  app.setQuitOnLastWindowClosed(false);

  const std::map<std::string, SuiteFactory> suites = {
      {"window", NewWindowTest},
      {"startup", NewStartupTest},
      {"clipboard", NewClipboardTest},
      {"search", NewSearchTest},
      {"overlap", NewOverlapTest},
      {"runtime_error", NewRuntimeErrorTest},
      {"result_model", NewResultModelTest},
      {"caption", NewCaptionTest},
  };
  const QStringList args = QCoreApplication::arguments();
  if (args.size() >= 2 && args[1] == QLatin1String("runtime_error_child")) {
    return RunRuntimeErrorChild(args.mid(2));
  }
  if (args.size() < 2 || suites.find(args[1].toStdString()) == suites.end()) {
    std::fprintf(stderr, "usage: ui_tests SUITE [Qt Test options]; suites:");
    for (const auto& [name, factory] : suites) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  const std::ptrdiff_t threads_before = zelvaro::test::EndableThreadCount();
  std::unique_ptr<QObject> suite = suites.at(args[1].toStdString())();
  QStringList qtest_args = args;
  qtest_args.removeAt(1);
  const int failed = QTest::qExec(suite.get(), qtest_args);
  suite.reset();
  AwaitEveryThreadEnded(threads_before);
  return failed;
}
