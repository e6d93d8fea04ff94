#pragma once
// The result list: a report-style virtual list view over a lookup::ResultStore.
// The view holds no rows of its own, only their count, so a million rows cost
// it nothing. Loader runs fill the store from any thread; the view is told
// about the rows on the window's thread, at most once a frame while a run
// fills and at once when it ends, so a fast loader never floods the window.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "lookup/result_store.h"
#include "lookup/shown_rows.h"
#include "lookup/sync_pacer.h"
#include "text/text.h"

namespace win32 {

class ResultList {
 public:
  static constexpr int kCodeColumnWidth = 100;
  static constexpr int kNameColumnWidth = 280;

  // Creates the list view as a child of parent, which must pass on the
  // messages below through HandleMessage; its columns are made for `dpi`.
  ResultList(HWND parent, int control_id, const RECT& place, HFONT font, UINT dpi);
  ~ResultList();
  ResultList(const ResultList&) = delete;
  ResultList& operator=(const ResultList&) = delete;

  HWND Handle() const { return list_; }
  const std::shared_ptr<lookup::ResultStore>& Store() const { return store_; }
  // What the view has been told about.
  const lookup::ShownRows& Shown() const { return shown_; }

  // The first selected row, if any.
  std::optional<int> SelectedRow() const;

  // Called on the window's thread when the view shows all rows of a run,
  // with how it ended.
  void SetOutcomeHandler(std::function<void(lookup::RunOutcome)> handler) {
    outcome_handler_ = std::move(handler);
  }

  // The columns' widths, given at 96 dpi, made for `dpi`.
  void ScaleColumns(UINT dpi);

  // Stops listening to the store; workers may go on filling it afterwards.
  void Detach();

  // The parent's messages that concern the list: the sync message and timer,
  // and the list's requests for cell texts. True when handled.
  bool HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  void Sync();
  void FillDisplayInfo(NMLVDISPINFOW& info) const;

  HWND parent_;
  HWND list_;
  std::shared_ptr<lookup::ResultStore> store_;
  lookup::SyncPacer pacer_;
  lookup::ShownRows shown_;
  std::function<void(lookup::RunOutcome)> outcome_handler_;
};

}  // namespace win32
