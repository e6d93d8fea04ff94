// The window itself: its frame, its controls, focus, Esc and keep-on-top.
#include <climits>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "lookup/loader.h"
#include "lookup/statements.h"
#include "suites.h"
#include "tests/support/temp_dir.h"
#include "ui/app_icon.h"
#include "ui/mainwindow.h"
#include "ui/result_model.h"
#include "ui/result_view.h"
#include "ui/search_box.h"
#include "ui_fixtures.h"

using uitest::ListRows;

// Each test builds its own MainWindow on the code table written once in initTestCase. Only escape
// calls Created, so the other tests see the window without a database load.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void frame();
  void placedByTheCentringRule();
  void usesTheDefaultFont();
  void icon();
  void controls_data();
  void controls();
  void controlsAreCreatedInOrder();
  void keepOnTopBoxLooks();
  void queryButtonIsNeverDefault();
  void resultListLayout();
  void headerClickDoesNothing();
  void searchBoxTakesAnyText();
  void firstFocusIsTheSearchBox();
  void tabCyclesTheFourControls();
  void escape_data();
  void escape();
  void keepOnTopTogglesWithoutMoving();
  void selectionShowsOnlyWithFocus();

 private:
  TempDir dir_;
  std::string path_;
};

void WindowTest::initTestCase() {
  path_ = uitest::WriteBabm(dir_.File("db1.mdb"), uitest::SampleRows());
}

// The minimum and maximum sizes are equal, so the size is fixed. They are checked on the widget
// and, after show, on the native window too. The window stays hidden until show.
void WindowTest::frame() {
  ui::MainWindow window(path_);
  QCOMPARE(window.windowTitle(), QStringLiteral("Zelvaro"));
  QCOMPARE(window.minimumSize(), QSize(402, 272));
  QCOMPARE(window.maximumSize(), QSize(402, 272));
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
  QCOMPARE(window.backgroundRole(), QPalette::Button);
  QVERIFY(window.autoFillBackground());
  QVERIFY(!window.isVisible());

  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.size(), QSize(402, 272));
  window.resize(600, 500);  // a fixed window ignores this
  QCOMPARE(window.size(), QSize(402, 272));
  QCOMPARE(window.windowHandle()->minimumSize(), QSize(402, 272));
  QCOMPARE(window.windowHandle()->maximumSize(), QSize(402, 272));
}

// The frame's top-left centres a 408 by 301 frame on the primary screen. For example, a 1920 by
// 1080 screen gives (756, 389), since (1080 − 301) / 2 rounds down to 389.
void WindowTest::placedByTheCentringRule() {
  ui::MainWindow window(path_);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCOMPARE(window.frameGeometry().topLeft(),
           QPoint((screen.width() - 408) / 2, (screen.height() - 301) / 2));
}

// Neither the window nor any direct child has WA_SetFont, so all of them inherit the application
// font.
void WindowTest::usesTheDefaultFont() {
  ui::MainWindow window(path_);
  QCOMPARE(window.font(), QApplication::font());
  QVERIFY(!window.testAttribute(Qt::WA_SetFont));
  for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    QVERIFY2(!child->testAttribute(Qt::WA_SetFont), qPrintable(child->objectName()));
  }
}

void WindowTest::icon() {
  const QList<QSize> expected = {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
  QList<QSize> sizes = ui::AppIcon().availableSizes();
  // Sorted by width, so the comparison does not depend on the order availableSizes returns.
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  QCOMPARE(sizes, expected);
  for (QSize size : expected) {
    // Drawn at each size, not blank: some pixels opaque, some clear.
    const QImage image = ui::AppIcon().pixmap(size).toImage();
    QCOMPARE(image.size(), size);
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int alpha = qAlpha(image.pixel(x, y));
        opaque += alpha == 255;
        clear += alpha == 0;
      }
    }
    // More than a tenth of the pixels must be opaque. For example, 16 by 16 needs more than 25 of
    // its 256 pixels.
    QVERIFY2(opaque > size.width() * size.height() / 10, qPrintable(QString::number(size.width())));
    QVERIFY2(clear > 0, qPrintable(QString::number(size.width())));
  }
  ui::MainWindow window(path_);
  // The window's icon carries all six sizes.
  QCOMPARE(window.windowIcon().availableSizes().size(), expected.size());
}

void WindowTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("kind");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<Qt::FocusPolicy>("focus");
  // Geometries are relative to the window. The database component is hidden and takes no focus.
  // The result list starts two pixels left of the window and ends at its 402-pixel right edge.
  QTest::newRow("keep-on-top box")
      << "keepOnTop" << QByteArray("QCheckBox") << QRect(328, 23, 80, 24)
      << QStringLiteral("勾选置顶") << true << Qt::StrongFocus;
  QTest::newRow("database component")
      << "database" << QByteArray("ui::DatabaseComponent") << QRect(200, 40, 26, 26) << QString()
      << false << Qt::NoFocus;
  QTest::newRow("query button") << "query" << QByteArray("QPushButton") << QRect(249, 16, 72, 32)
                                << QStringLiteral("查询") << true << Qt::StrongFocus;
  QTest::newRow("result list") << "results" << QByteArray("QTableView") << QRect(-2, 64, 404, 208)
                               << QString() << true << Qt::StrongFocus;
  QTest::newRow("search box") << "search" << QByteArray("QLineEdit") << QRect(9, 16, 232, 32)
                              << QString() << true << Qt::StrongFocus;
}

void WindowTest::controls() {
  QFETCH(QString, name);
  QFETCH(QByteArray, kind);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  QFETCH(bool, shown);
  QFETCH(Qt::FocusPolicy, focus);

  ui::MainWindow window(path_);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Looked up by object name among direct children only, so every control must be a direct child
  // with that name.
  auto* control = window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  QVERIFY(control);
  QVERIFY(control->inherits(kind.constData()));
  QCOMPARE(control->geometry(), geometry);
  QCOMPARE(control->isVisible(), shown);
  QCOMPARE(control->focusPolicy(), focus);
  // Text is checked only on buttons and line edits; the list and the component have no text to
  // compare.
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QCOMPARE(button->text(), text);
  } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QCOMPARE(line->text(), text);
  }
  QVERIFY(control->isEnabled());
}

void WindowTest::controlsAreCreatedInOrder() {
  ui::MainWindow window(path_);
  QStringList order;
  // children() keeps creation order, so this compares the order in which the five widgets were
  // made.
  for (QObject* child : window.children()) {
    if (child->isWidgetType()) order << child->objectName();
  }
  QCOMPARE(order, QStringList({"keepOnTop", "database", "query", "results", "search"}));
}

void WindowTest::keepOnTopBoxLooks() {
  ui::MainWindow window(path_);
  QCheckBox* box = window.KeepOnTopBox();
  QVERIFY(!box->isChecked());
  QVERIFY(!box->isTristate());
  // The text is red whether or not the window is active.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    QCOMPARE(box->palette().color(group, QPalette::WindowText), QColor(255, 0, 0));
  }
  // It ticks itself.
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(box, Qt::LeftButton);
  QVERIFY(box->isChecked());
}

void WindowTest::queryButtonIsNeverDefault() {
  ui::MainWindow window(path_);
  QPushButton* button = window.QueryButton();
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QVERIFY(!button->isDefault());
  QVERIFY(!button->autoDefault());
  QSignalSpy clicks(button, &QPushButton::clicked);
  // Return and keypad Enter from every focusable control except the button itself must never click
  // it and must not close the window.
  for (QWidget* focus : std::initializer_list<QWidget*>{window.SearchBox(), window.ResultList(),
                                                        window.KeepOnTopBox()}) {
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
  }
  QCOMPARE(clicks.count(), 0);
  QVERIFY(window.isVisible());
}

void WindowTest::resultListLayout() {
  ui::MainWindow window(path_);
  ui::ResultView* list = window.ResultList();
  const QAbstractItemModel* model = list->model();
  QCOMPARE(model, static_cast<QAbstractItemModel*>(window.Results()));
  QCOMPARE(model->columnCount(), 2);
  QCOMPARE(model->rowCount(), 0);
  QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编码"));
  QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
  for (int column : {0, 1}) {
    const auto alignment = model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    QCOMPARE(Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  }
  // The column widths are 100 and 280. The sections are clickable, but sorting is off.
  QCOMPARE(list->horizontalHeader()->sectionSize(0), 100);
  QCOMPARE(list->horizontalHeader()->sectionSize(1), 280);
  QCOMPARE(list->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  QVERIFY(list->horizontalHeader()->sectionsClickable());
  QVERIFY(!list->isSortingEnabled());
  QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
  QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  QVERIFY(list->showGrid());
  QVERIFY(!list->tabKeyNavigation());
  QVERIFY(!list->viewport()->testAttribute(Qt::WA_Hover));
  QCOMPARE(list->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  QCOMPARE(list->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
  QCOMPARE(list->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));

  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(list->horizontalHeader()->isVisible());
  // The horizontal header shows only after show, and the vertical header never shows.
  QVERIFY(!list->verticalHeader()->isVisible());

  // The store needs rows before the cell flags, alignment and row heights can be checked, and the
  // view must have caught up.
  uitest::FillStore(*window.Results(),
                    {{"A1", QStringLiteral("霍乱")}, {"A2", QStringLiteral("伤寒")}});
  QTRY_VERIFY(window.Results()->UpToDate());
  const QModelIndex cell = model->index(0, 1);
  QCOMPARE(model->flags(cell), Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
  QVERIFY(!model->data(cell, Qt::DecorationRole).isValid());
  QVERIFY(!model->data(cell, Qt::CheckStateRole).isValid());
  QCOMPARE(
      Qt::Alignment(model->data(cell, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
      Qt::AlignLeft);
  QCOMPARE(list->rowHeight(0), list->rowHeight(1));
  // A double click edits nothing.
  const QRect rect = list->visualRect(cell);
  // A double click at the cell's centre would open an editor if any edit trigger were set.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QVERIFY(list->findChildren<QLineEdit*>().isEmpty());  // no editor opened
  QCOMPARE(model->data(cell).toString(), QStringLiteral("霍乱"));
}

void WindowTest::headerClickDoesNothing() {
  ui::MainWindow window(path_);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // The rows are not in code order, so any reordering by a header click would show.
  const ListRows rows = {{"Z9", "z"}, {"A1", "a"}, {"M5", "m"}};
  uitest::FillStore(*window.Results(), rows);
  QTRY_VERIFY(window.Results()->UpToDate());
  QHeaderView* header = window.ResultList()->horizontalHeader();
  for (int section : {0, 1}) {
    // The section's centre, in the header viewport's coordinates.
    const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    // Each section is clicked twice. Afterwards the order, the selection and both widths must be
    // as before.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
  }
  QCOMPARE(uitest::Listed(window), rows);
  QVERIFY(!window.ResultList()->selectionModel()->hasSelection());
  QCOMPARE(header->sectionSize(0), 100);
  QCOMPARE(header->sectionSize(1), 280);
}

void WindowTest::searchBoxTakesAnyText() {
  ui::MainWindow window(path_);
  ui::SearchBox* box = window.SearchBox();
  QVERIFY(box->text().isEmpty());
  // The length limit is INT_MAX, with no validator or mask. A 100000-character text and characters
  // with meaning in SQL or LIKE are kept exactly as typed.
  QCOMPARE(box->maxLength(), INT_MAX);
  QVERIFY(!box->validator());
  QVERIFY(box->inputMask().isEmpty());
  QCOMPARE(box->echoMode(), QLineEdit::Normal);
  const QString long_text(100000, QLatin1Char('x'));
  box->setText(long_text);
  QCOMPARE(box->text(), long_text);
  const QString odd = QStringLiteral("%_[]'\"\\ 霍乱 ·€");
  box->setText(odd);
  QCOMPARE(box->text(), odd);
}

void WindowTest::firstFocusIsTheSearchBox() {
  ui::MainWindow window(path_);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.SearchBox()));
}

void WindowTest::tabCyclesTheFourControls() {
  ui::MainWindow window(path_);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTRY_VERIFY(window.SearchBox()->hasFocus());
  // From the search box, Tab goes keep-on-top, query, list, back to search and around again.
  // Shift+Tab retraces these steps. The hidden, NoFocus database component is never in the cycle.
  const QList<QWidget*> forward = {window.KeepOnTopBox(), window.QueryButton(), window.ResultList(),
                                   window.SearchBox(), window.KeepOnTopBox()};
  for (QWidget* next : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
  const QList<QWidget*> backward = {window.SearchBox(), window.ResultList(), window.QueryButton(),
                                    window.KeepOnTopBox()};
  for (QWidget* previous : backward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), previous);
  }
}

void WindowTest::escape_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("closes");
  // Plain Esc closes the window from any of the four controls. With Shift, Ctrl or Alt it does
  // nothing.
  QTest::newRow("search box") << "search" << Qt::KeyboardModifiers() << true;
  QTest::newRow("keep-on-top box") << "keepOnTop" << Qt::KeyboardModifiers() << true;
  QTest::newRow("query button") << "query" << Qt::KeyboardModifiers() << true;
  QTest::newRow("result list") << "results" << Qt::KeyboardModifiers() << true;
  QTest::newRow("shift+esc") << "search" << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
  QTest::newRow("ctrl+esc") << "results" << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
  QTest::newRow("alt+esc") << "query" << Qt::KeyboardModifiers(Qt::AltModifier) << false;
}

void WindowTest::escape() {
  QFETCH(QString, focus);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, closes);

  ui::MainWindow window(path_);
  // Created and the wait for idle finish the start-up load first, so Esc meets an open database
  // and no running worker.
  window.Created();
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QVERIFY(uitest::WaitForIdle(window));
  auto* target = window.findChild<QWidget*>(focus, Qt::FindDirectChildrenOnly);
  target->setFocus();
  QTRY_VERIFY(target->hasFocus());
  QVERIFY(window.Lookup().IsOpen());  // open before Esc

  QTest::keyClick(target, Qt::Key_Escape, modifiers);
  QCOMPARE(window.isVisible(), !closes);
  // A closing Esc also closes the database; a modified Esc leaves both the window and the database
  // open.
  QCOMPARE(window.Lookup().IsOpen(), !closes);
}

void WindowTest::keepOnTopTogglesWithoutMoving() {
  ui::MainWindow window(path_);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  const WId id = window.winId();
  QWindow* handle = window.windowHandle();
  QVERIFY(!handle->flags().testFlag(Qt::WindowStaysOnTopHint));

  // Four clicks toggle the stays-on-top flag on and off twice. Each time the QWindow and its WId
  // must stay the same, so the native window is not recreated. Position, size and activation must
  // not change either.
  for (bool expected : {true, false, true, false}) {
    QTest::mouseClick(window.KeepOnTopBox(), Qt::LeftButton);
    QCOMPARE(window.KeepOnTopBox()->isChecked(), expected);
    QCOMPARE(window.windowHandle(), handle);
    QCOMPARE(handle->flags().testFlag(Qt::WindowStaysOnTopHint), expected);
    QCOMPARE(window.winId(), id);
    QVERIFY(window.isVisible());
    QCOMPARE(window.frameGeometry(), frame);
    QCOMPARE(window.geometry(), client);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
  }
}

// The selection highlight is painted only while the list has focus. The selection itself stays
// when focus leaves.
void WindowTest::selectionShowsOnlyWithFocus() {
  ui::MainWindow window(path_);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  uitest::FillStore(*window.Results(), {{"A1", "a"}, {"A2", "b"}, {"A3", "c"}});
  QTRY_VERIFY(window.Results()->UpToDate());
  ui::ResultView* list = window.ResultList();
  list->selectRow(0);
  window.SearchBox()->setFocus();
  QTRY_VERIFY(window.SearchBox()->hasFocus());

  // A point inside the name cell, well right of its short text.
  auto colour_at = [&](int row) {
    // 250 pixels into the 280-wide name column, past the short texts, so the pixel is background
    // and not a glyph.
    const QPoint point(list->columnViewportPosition(1) + 250,
                       list->rowViewportPosition(row) + list->rowHeight(row) / 2);
    // Grabs the viewport on each call, so the colour reflects the current focus.
    return QColor(list->viewport()->grab().toImage().pixel(point));
  };
  QCOMPARE(colour_at(0), QColor(Qt::white));

  list->setFocus();
  QTRY_VERIFY(list->hasFocus());
  const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
  QVERIFY(highlight != QColor(Qt::white));
  QCOMPARE(colour_at(0), highlight);
  QCOMPARE(colour_at(1), QColor(Qt::white));

  window.SearchBox()->setFocus();
  QTRY_VERIFY(window.SearchBox()->hasFocus());
  QCOMPARE(colour_at(0), QColor(Qt::white));
  QCOMPARE(list->SelectedRow(), std::optional<int>(0));  // still selected, only not shown
}

std::unique_ptr<QObject> NewWindowTest() { return std::make_unique<WindowTest>(); }

#include "window_test.moc"
