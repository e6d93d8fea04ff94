#pragma once
// The result list's rows as the view sees them. The rows themselves live in a
// lookup::ResultStore that loader runs fill from any thread; the view is told
// about them in batches on the window's thread, so a million rows arrive
// without a signal per row and without stalling the window.
#include <cstddef>
#include <memory>
#include <optional>

#include <QAbstractTableModel>
#include <QElapsedTimer>

#include "lookup/result_store.h"
#include "lookup/shown_rows.h"
#include "lookup/sync_pacer.h"

namespace ui {

class ResultModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The least time between two syncs while a run fills the store: a loader at
  // full speed then wakes the window's thread at most this often, not once
  // per row. The end of a run is synced at once.
  static constexpr int kSyncIntervalMs = lookup::SyncPacer::kIntervalMs;

  explicit ResultModel(QObject* parent = nullptr);
  ~ResultModel() override;

  const std::shared_ptr<lookup::ResultStore>& Store() const { return store_; }
  // What the view has been told about.
  const lookup::ShownRows& Shown() const { return shown_; }
  // The text of a cell the view has been told about; empty for any other.
  text::Text CellText(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // How the run whose rows the view shows ended; none while it runs.
  std::optional<lookup::RunOutcome> ShownOutcome() const { return shown_.Outcome(); }

  // Whether the view has been told about everything the store holds now.
  bool UpToDate() const { return shown_.UpToDate(); }
  // The most rows one sync tells the view about; the rest follow in later syncs.
  std::size_t BlockLimit() const { return block_limit_; }

 signals:
  // The view shows all rows of a run now, which ended so.
  void RunOutcomeShown(lookup::RunOutcome outcome);

 public slots:
  // Brings the view up to the store. Runs queued on the window's thread.
  void Sync();

 private:
  void PostSync();
  void AdaptBlockLimit(std::size_t rows_told, qint64 elapsed_ns);

  std::shared_ptr<lookup::ResultStore> store_;
  lookup::SyncPacer pacer_;
  lookup::ShownRows shown_;
  std::size_t block_limit_;
};

}  // namespace ui
