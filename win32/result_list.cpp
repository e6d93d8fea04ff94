#include "win32/result_list.h"

#include <algorithm>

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

ResultList::ResultList(HWND parent, int control_id, const RECT& place, HFONT font)
    : parent_(parent),
      store_(std::make_shared<lookup::ResultStore>()),
      pacer_([parent] { PostMessageW(parent, kSyncMessage, 0, 0); }) {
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
  AddColumn(list_, lookup::kCodeColumn, L"编码", kCodeColumnWidth);
  AddColumn(list_, lookup::kNameColumn, L"名称", kNameColumnWidth);

  told_clears_ = store_->ClearCount();
  // Runs on whichever thread changed the store: only flag and post, never touch the view.
  store_->SetChangeListener([this](lookup::StoreChange change) { pacer_.OnStoreChange(change); });
}

ResultList::~ResultList() { Detach(); }

void ResultList::Detach() { store_->SetChangeListener({}); }

text::Text ResultList::CellText(int row, int column) const {
  if (row < 0 || static_cast<std::size_t>(row) >= told_rows_) return {};
  return store_->Cell(static_cast<std::size_t>(row), column);
}

int ResultList::SelectedRow() const {
  return static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void ResultList::Hold() { held_ = true; }

void ResultList::Release() {
  if (!held_) return;
  held_ = false;
  Sync();
}

bool ResultList::UpToDate() const {
  return told_clears_ == store_->ClearCount() && told_rows_ == store_->RowCount();
}

void ResultList::Sync() {
  // Held: the pacer counts a sync as pending, so nothing more is posted until Release.
  if (held_) return;
  pacer_.BeginSync();
  const std::uint64_t clears = store_->ClearCount();
  const std::size_t rows = store_->RowCount();
  if (clears != told_clears_ || rows < told_rows_) {
    // A new fill: the old rows, their selection and the scroll position go.
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
    SendMessageW(list_, LVM_SETITEMCOUNT, 0, 0);
    told_clears_ = clears;
    told_rows_ = rows;
    SendMessageW(list_, LVM_SETITEMCOUNT, rows, 0);
  } else {
    // The last row told may have had its cells filled since.
    if (told_rows_ > 0) SendMessageW(list_, LVM_REDRAWITEMS, told_rows_ - 1, told_rows_ - 1);
    if (rows > told_rows_) {
      told_rows_ = rows;
      // A virtual list only learns the new count: no row is copied.
      SendMessageW(list_, LVM_SETITEMCOUNT, rows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    }
  }
  SetTimer(parent_, kSyncIntervalTimer, lookup::SyncPacer::kIntervalMs, nullptr);
}

void ResultList::FillDisplayInfo(NMLVDISPINFOW& info) const {
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return;
  const std::wstring cell = ToWide(CellText(info.item.iItem, info.item.iSubItem));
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
      if (wparam != kSyncIntervalTimer) return false;
      KillTimer(parent_, kSyncIntervalTimer);
      if (pacer_.IntervalOver(UpToDate())) Sync();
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
