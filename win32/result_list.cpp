/*
 * Keeps a report-style virtual list view in step with a shared lookup::ResultStore. The store's
 * change listener only hands each change to the SyncPacer, which posts kSyncMessage to the parent.
 * The parent routes that message, the interval timer and the view's cell requests through
 * HandleMessage. Each Sync takes the next step from ShownRows, resets or extends the view's row
 * count, reports a finished run's outcome and rearms the interval timer. Cell texts are read from
 * ShownRows only when the view asks for them.
 */
#include "win32/result_list.h"

#include <algorithm>

#include "win32/dpi.h"
#include "win32/messages.h"
#include "win32/wide_text.h"

namespace win32 {
namespace {

void AddColumn(HWND list, int index, const wchar_t* title, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(title);
  column.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

}  // namespace

ResultList::ResultList(HWND parent, int control_id, const RECT& place, HFONT font, UINT dpi)
    : parent_(parent),
      store_(std::make_shared<lookup::ResultStore>()),
      pacer_([parent] { PostMessageW(parent, kSyncMessage, 0, 0); }),
      shown_(store_) {
  // No LVS_SHOWSELALWAYS: the highlight shows only while the list has the focus.
  list_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL, place.left,
      place.top, place.right - place.left, place.bottom - place.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id)), GetModuleHandleW(nullptr),
      nullptr);
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
               LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  SendMessageW(list_, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  SendMessageW(list_, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
  SendMessageW(list_, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
  // Widths are given at 96 dpi: the 100-pixel code column is 150 pixels at 144 dpi.
  AddColumn(list_, lookup::kCodeColumn, L"编码", Scale(kCodeColumnWidth, dpi));
  AddColumn(list_, lookup::kNameColumn, L"名称", Scale(kNameColumnWidth, dpi));

  // Runs on whichever thread changed the store: only flag and post, never touch the view.
  store_->SetChangeListener([this](lookup::StoreChange change) { pacer_.OnStoreChange(change); });
}

// Without this, the store, which workers may go on filling, would keep calling a listener that
// captures this object after it is destroyed.
ResultList::~ResultList() { Detach(); }

void ResultList::ScaleColumns(UINT dpi) {
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, lookup::kCodeColumn, Scale(kCodeColumnWidth, dpi));
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, lookup::kNameColumn, Scale(kNameColumnWidth, dpi));
}

void ResultList::Detach() { store_->SetChangeListener({}); }

std::optional<int> ResultList::SelectedRow() const {
  // Searching from -1 starts at the first row; the view answers -1 when no row is selected.
  const auto row = static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
  if (row < 0) return std::nullopt;
  return row;
}

void ResultList::Sync() {
  pacer_.BeginSync();
  // A virtual list only learns the row count, so every row goes at once.
  const lookup::ShownRows::Step step = shown_.Next();
  const bool tells_outcome = shown_.TellsOutcome(step);
  if (step.new_fill) {
    // A new fill: the old rows, their selection and the scroll position go.
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Index -1 clears the selected and focused state of every row.
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
    SendMessageW(list_, LVM_SETITEMCOUNT, 0, 0);
    shown_.Take(step);
    SendMessageW(list_, LVM_SETITEMCOUNT, step.shown.rows, 0);
  } else {
    // The last row told may have had its cells filled since.
    if (step.first_new > 0)
      SendMessageW(list_, LVM_REDRAWITEMS, step.first_new - 1, step.first_new - 1);
    // The count is set only when rows were added; the flags keep the scroll position and spare a
    // repaint of the rows already shown.
    if (step.shown.rows > step.first_new) {
      shown_.Take(step);
      SendMessageW(list_, LVM_SETITEMCOUNT, step.shown.rows,
                   LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    }
  }
  shown_.Take(step);
  // The handler, if one is set, learns how the run ended only on the step that ShownRows marks as
  // telling it.
  if (tells_outcome && outcome_handler_) outcome_handler_(*step.shown.outcome);
  // Rearmed after every sync; when it fires, the pacer decides whether another sync is due.
  SetTimer(parent_, kSyncIntervalTimer, lookup::SyncPacer::kIntervalMs, nullptr);
}

void ResultList::FillDisplayInfo(NMLVDISPINFOW& info) const {
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return;
  const int row = info.item.iItem;
  const std::wstring cell =
      row < 0 ? std::wstring()
              : ToWide(shown_.Cell(static_cast<std::size_t>(row), info.item.iSubItem));
  // One place is kept for the terminating null: with a cchTextMax of 5, an 8-character cell shows
  // its first 4 characters.
  const std::size_t length =
      std::min(cell.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
  cell.copy(info.item.pszText, length);
  info.item.pszText[length] = L'\0';
}

bool ResultList::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kSyncMessage:
      Sync();
      return true;
    case WM_TIMER:
      // Other timers, such as the first-frame timer, are left to the parent.
      if (wparam != kSyncIntervalTimer) return false;
      KillTimer(parent_, kSyncIntervalTimer);
      if (pacer_.IntervalOver(shown_.UpToDate())) Sync();
      return true;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (header->hwndFrom != list_ || header->code != LVN_GETDISPINFOW) return false;
      FillDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(lparam));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace win32
