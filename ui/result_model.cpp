#include "ui/result_model.h"
#include "ui/qt_text.h"

#include <algorithm>

#include <QMetaObject>
#include <QTimer>

#include "lookup/result_sink.h"

namespace ui {
namespace {

// A sync aims to keep the window's thread busy well under one frame (~16 ms).
constexpr std::size_t kMinBlock = 1024;
constexpr std::size_t kMaxBlock = 256 * 1024;
constexpr std::size_t kFirstBlock = 16 * 1024;
constexpr qint64 kSlowSyncNs = 12'000'000;
constexpr qint64 kFastSyncNs = 4'000'000;

// As an int: the views read alignment roles with toInt().
constexpr int kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

ResultModel::ResultModel(QObject* parent)
    : QAbstractTableModel(parent),
      store_(std::make_shared<lookup::ResultStore>()),
      pacer_([this] { PostSync(); }),
      shown_(store_),
      block_limit_(kFirstBlock) {
  // Runs on whichever thread changed the store: only flag and post, never touch the view.
  store_->SetChangeListener([this](lookup::StoreChange change) { pacer_.OnStoreChange(change); });
}

ResultModel::~ResultModel() {
  // Workers may keep filling the store after the window is gone.
  store_->SetChangeListener({});
}

void ResultModel::PostSync() {
  // By name, so nothing built on a worker's stack crosses into the window's thread.
  QMetaObject::invokeMethod(this, "Sync", Qt::QueuedConnection);
}

void ResultModel::Sync() {
  pacer_.BeginSync();
  QElapsedTimer timer;
  timer.start();

  const lookup::ShownRows::Step step = shown_.Next(block_limit_);
  const bool tells_outcome = shown_.TellsOutcome(step);
  if (step.new_fill) {
    beginResetModel();
    shown_.Take(step);
    endResetModel();
  } else {
    // The last row told may have had its cells filled since.
    if (step.first_new > 0) {
      const int last = static_cast<int>(step.first_new - 1);
      emit dataChanged(index(last, 0), index(last, columnCount() - 1));
    }
    if (step.shown.rows > step.first_new) {
      beginInsertRows(QModelIndex(), static_cast<int>(step.first_new),
                      static_cast<int>(step.shown.rows - 1));
      shown_.Take(step);
      endInsertRows();
    }
  }
  shown_.Take(step);
  if (tells_outcome) emit RunOutcomeShown(*step.shown.outcome);
  AdaptBlockLimit(step.shown.rows - step.first_new, timer.nsecsElapsed());

  if (pacer_.RunEnded() && !UpToDate()) {
    // Nothing more is coming: the rest follows at once, a block a sync.
    PostSync();
    return;
  }
  QTimer::singleShot(kSyncIntervalMs, this, [this] {
    if (pacer_.IntervalOver(UpToDate())) Sync();
  });
}

void ResultModel::AdaptBlockLimit(std::size_t rows_told, qint64 elapsed_ns) {
  if (elapsed_ns > kSlowSyncNs) {
    block_limit_ = std::max(kMinBlock, block_limit_ / 2);
  } else if (elapsed_ns < kFastSyncNs && rows_told == block_limit_) {
    block_limit_ = std::min(kMaxBlock, block_limit_ * 2);
  }
}

text::Text ResultModel::CellText(int row, int column) const {
  if (row < 0) return {};
  return shown_.Cell(static_cast<std::size_t>(row), column);
}

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.Rows());
}

int ResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQString(CellText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      return kLeftAligned;
    default:
      return {};
  }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  switch (role) {
    case Qt::DisplayRole:
      if (section == lookup::kCodeColumn) return QStringLiteral("编码");
      if (section == lookup::kNameColumn) return QStringLiteral("名称");
      return {};
    case Qt::TextAlignmentRole:
      return kLeftAligned;
    default:
      return {};
  }
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace ui
