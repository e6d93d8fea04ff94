// The search triggers: Enter in the search box (on the window's thread) and
// the query button (on a worker), each ending with the statement's rows.
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "lookup/result_store.h"
#include "suites.h"
#include "tests/support/temp_dir.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui/search_box.h"
#include "ui_fixtures.h"

namespace {

// Each way a search can be started: Return with no modifier, with Ctrl, Shift or Alt, the keypad
// Enter, one auto-repeated Return press, and a click of the query button. The data function
// crosses every one of these with every search text.
enum class Trigger {
  Return,
  CtrlReturn,
  ShiftReturn,
  AltReturn,
  KeypadEnter,
  RepeatedReturn,
  Button
};

// Every trigger except the button is a key press sent to the search box. The test relies on this
// to check the outcome of key triggers right after the press, before it waits for the window to go
// idle.
bool IsKey(Trigger trigger) { return trigger != Trigger::Button; }

}  // namespace

// Registers Trigger with the meta-type system, so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Trigger)

class SearchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void triggerShowsTheStatementsRows_data();
  void triggerShowsTheStatementsRows();
  void otherKeysOnlyEdit_data();
  void otherKeysOnlyEdit();
  void buttonSearchesTheTextOfTheClick();

 private:
  void Fire(Trigger trigger);
  // Each search run clears the store once. Comparing this count before and after a trigger
  // therefore counts how many runs the trigger started.
  std::uint64_t Clears() const { return window_->Results()->Store()->ClearCount(); }

  TempDir dir_;
  std::string path_;
  // One window is shared by all test functions. It is made in initTestCase and destroyed in
  // cleanupTestCase, so each test sets the search text itself and waits for idle before checking
  // the list.
  std::unique_ptr<ui::MainWindow> window_;
};

void SearchTest::initTestCase() {
  path_ = uitest::WriteBabm(dir_.File("db1.mdb"), uitest::SampleRows());
  window_ = std::make_unique<ui::MainWindow>(path_);
  window_->Created();
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // The start-up load must finish here; otherwise its clear could land inside the first test and
  // break that test's expected single clear.
  QVERIFY(uitest::WaitForIdle(*window_));
}

void SearchTest::cleanupTestCase() { window_.reset(); }

void SearchTest::Fire(Trigger trigger) {
  ui::SearchBox* box = window_->SearchBox();
  switch (trigger) {
    case Trigger::Return:
      QTest::keyClick(box, Qt::Key_Return);
      break;
    case Trigger::CtrlReturn:
      QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
      break;
    case Trigger::ShiftReturn:
      QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
      break;
    case Trigger::AltReturn:
      QTest::keyClick(box, Qt::Key_Return, Qt::AltModifier);
      break;
    case Trigger::KeypadEnter:
      QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
      break;
    // A held key sends repeated presses without releases, so this sends a single KeyPress with
    // autorep set and no release, straight to the box.
    case Trigger::RepeatedReturn: {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                      /*autorep=*/true);
      QApplication::sendEvent(box, &press);
      break;
    }
    case Trigger::Button:
      QTest::mouseClick(window_->QueryButton(), Qt::LeftButton);
      break;
  }
}

void SearchTest::triggerShowsTheStatementsRows_data() {
  QTest::addColumn<Trigger>("trigger");
  QTest::addColumn<QString>("text");
  const std::pair<const char*, Trigger> triggers[] = {
      {"enter", Trigger::Return},
      {"ctrl+enter", Trigger::CtrlReturn},
      {"shift+enter", Trigger::ShiftReturn},
      {"alt+enter", Trigger::AltReturn},
      {"keypad enter", Trigger::KeypadEnter},
      {"repeated enter", Trigger::RepeatedReturn},
      {"button", Trigger::Button},
  };
  // Besides plain matches and a miss, the texts hold a quote and the LIKE characters %, _ and [ ].
  // The expected rows come from the driver running the same statement, so the list must match
  // whatever the driver makes of them.
  const std::pair<const char*, QString> texts[] = {
      {"empty", QString()},
      {"CJK part of a name", QStringLiteral("伤寒")},
      {"part of the initials", QStringLiteral("BXZ")},
      {"initials in lower case", QStringLiteral("bxz")},
      {"no match", QStringLiteral("不存在的病名")},
      {"single quote", QStringLiteral("'")},
      {"quote without match", QStringLiteral("zz'zz")},
      {"percent", QStringLiteral("%")},
      {"underscore", QStringLiteral("_")},
      {"brackets", QStringLiteral("[1]")},
  };
  // 7 triggers times 10 texts gives 70 rows, named for example "enter / percent".
  for (const auto& [trigger_name, trigger] : triggers) {
    for (const auto& [text_name, text] : texts) {
      QTest::addRow("%s / %s", trigger_name, text_name) << trigger << text;
    }
  }
}

void SearchTest::triggerShowsTheStatementsRows() {
  QFETCH(Trigger, trigger);
  QFETCH(QString, text);

  const std::optional<uitest::ListRows> expected = uitest::DriverSearchRows(path_, text);
  QVERIFY(expected);

  ui::SearchBox* box = window_->SearchBox();
  box->setText(text);
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  QSignalSpy returns(box, &QLineEdit::returnPressed);
  const std::uint64_t clears = Clears();
  Fire(trigger);
  // A key search runs on the window's thread inside Fire, so its clear and returnPressed are
  // already visible here. The button's run is on a worker and is only checked after WaitForIdle
  // below.
  if (IsKey(trigger)) {
    // The search has run by now; the key then went on to the box as usual.
    QCOMPARE(Clears(), clears + 1);
    QCOMPARE(returns.count(), 1);
    QCOMPARE(box->text(), text);
  }
  QVERIFY(uitest::WaitForIdle(*window_));
  // Still exactly one clear after idle: the trigger started one run and no second one.
  QCOMPARE(Clears(), clears + 1);
  const auto difference = uitest::Difference(uitest::Listed(*window_), *expected);
  QVERIFY2(!difference, qPrintable(difference.value_or(QString())));
}

void SearchTest::otherKeysOnlyEdit_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("after");
  const Qt::KeyboardModifiers none;
  QTest::newRow("letter") << "ab" << int(Qt::Key_C) << none << "abc";
  QTest::newRow("digit") << "ab" << int(Qt::Key_5) << none << "ab5";
  QTest::newRow("space") << "ab" << int(Qt::Key_Space) << none << "ab ";
  QTest::newRow("backspace") << "ab" << int(Qt::Key_Backspace) << none << "a";
  QTest::newRow("left") << "ab" << int(Qt::Key_Left) << none << "ab";
  QTest::newRow("f5") << "ab" << int(Qt::Key_F5) << none << "ab";
  QTest::newRow("ctrl+m") << "ab" << int(Qt::Key_M) << Qt::KeyboardModifiers(Qt::ControlModifier)
                          << "ab";
}

// Keys other than Return and Enter only edit the text. They start no worker, leave the store's
// clear count unchanged and do not close the window.
void SearchTest::otherKeysOnlyEdit() {
  QFETCH(QString, before);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, after);

  ui::SearchBox* box = window_->SearchBox();
  box->setText(before);
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  // Counts KeyDown signals, so the check can require the pressed key to be reported exactly once.
  QSignalSpy keys(box, &ui::SearchBox::KeyDown);
  const std::uint64_t clears = Clears();
  QTest::keyClick(box, static_cast<Qt::Key>(key), modifiers);
  // Modifier keys are reported too; the key itself exactly once.
  QCOMPARE(std::count_if(keys.begin(), keys.end(),
                         [key](const QList<QVariant>& args) { return args.at(0).toInt() == key; }),
           1);
  QCOMPARE(box->text(), after);
  QCOMPARE(window_->Lookup().RunningWorkers(), 0);
  QCOMPARE(Clears(), clears);
  QVERIFY(window_->isVisible());
}

// The button's worker searches for the text as it was at the click, not as it is when the worker
// reads the database.
void SearchTest::buttonSearchesTheTextOfTheClick() {
  const auto expected = uitest::DriverSearchRows(path_, QStringLiteral("伤寒"));
  QVERIFY(expected && !expected->empty());
  ui::SearchBox* box = window_->SearchBox();
  box->setText(QStringLiteral("伤寒"));
  QTest::mouseClick(window_->QueryButton(), Qt::LeftButton);
  // Typing on while the worker runs does not change what it searches for.
  box->setText(QStringLiteral("霍乱"));
  QVERIFY(uitest::WaitForIdle(*window_));
  const auto difference = uitest::Difference(uitest::Listed(*window_), *expected);
  QVERIFY2(!difference, qPrintable(difference.value_or(QString())));
}

std::unique_ptr<QObject> NewSearchTest() { return std::make_unique<SearchTest>(); }

#include "search_test.moc"
