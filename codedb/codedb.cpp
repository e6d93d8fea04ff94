#include "codedb/codedb.h"

#include <array>
#include <mutex>

#include "codedb/cell_value.h"
#include "codedb/link/driver_link.h"
#include "codedb/link/recordset.h"
#include "codedb/wire/connection_string.h"

namespace codedb {

using link::DriverLink;
using link::OpenedRecordset;
using link::Recordset;
using wire::DatabaseFileOf;

namespace {

// Handles carry their slot in the low bits and a serial number above, so a
// handle whose recordset was closed never names a later one in the same slot.
constexpr int kSlotBits = 5;
static_assert(kRecordsetSlots < (1 << kSlotBits));

}  // namespace

// Two kinds of lock: the connection's, for whatever talks to the host or
// opens and closes a slot, and each slot's, for its recordset's records. A
// run reading its records then takes only its own slot's lock, except to
// fetch the next run of records. Where both are held, the connection's is
// taken first.
struct CodeDatabase::State {
  struct Slot {
    std::mutex mutex;
    // Both written only under both locks; read under either.
    RecordsetHandle handle = 0;
    std::unique_ptr<Recordset> recordset;
  };

  // The slot's recordset, its lock held, or none for a handle that names no
  // open recordset.
  class Held {
   public:
    Held(Slot* slot, RecordsetHandle handle) {
      if (slot == nullptr) return;
      lock_ = std::unique_lock(slot->mutex);
      if (slot->handle == handle) slot_ = slot;
    }
    Recordset* operator->() const { return slot_->recordset.get(); }
    explicit operator bool() const { return slot_ != nullptr; }
    Slot& slot() const { return *slot_; }

   private:
    std::unique_lock<std::mutex> lock_;
    Slot* slot_ = nullptr;
  };

  std::mutex mutex;
  DriverLink link;
  bool connected = false;
  std::array<Slot, kRecordsetSlots> slots;
  std::uint32_t serial = 0;
  Text last_error;

  Held Find(RecordsetHandle handle) {
    const std::uint32_t index = (handle & ((1u << kSlotBits) - 1)) - 1;
    if (handle == 0 || index >= slots.size()) return Held(nullptr, handle);
    return Held(&slots[index], handle);
  }

  // With the connection's lock and the slot's held: the slot freed, its
  // recordset closed on the host when `tell_host`.
  void Empty(Slot& slot, bool tell_host) {
    if (slot.recordset && tell_host) slot.recordset->Close(link);
    slot.recordset.reset();
    slot.handle = 0;
  }

  // With the connection's lock held.
  void EmptyAll(bool tell_host) {
    for (Slot& slot : slots) {
      std::lock_guard lock(slot.mutex);
      Empty(slot, tell_host);
    }
  }

  // An error met while only a slot's lock is held, kept as the latest when
  // this goes.
  struct KeptError {
    explicit KeptError(State& state) : state(state) {}
    ~KeptError() {
      if (text.empty()) return;
      std::lock_guard lock(state.mutex);
      state.last_error = std::move(text);
    }
    KeptError(const KeptError&) = delete;
    KeptError& operator=(const KeptError&) = delete;
    State& state;
    Text text;
  };
};

Text AccessConnectionString(const Text& path) {
  Text connection = "ODBC;DBQ=" + path;
  const std::size_t last_backslash = text::FindLastSingleByteChar(path, '\\');
  if (last_backslash != std::string_view::npos) {
    connection += ";DefaultDir=" + path.substr(0, last_backslash);
  }
  connection += ";Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;";
  return connection;
}

void StartDriverEarly() { link::StartDriverHostEarly(); }

void OpenEarly(const Text& path) {
  const Text connection_string = AccessConnectionString(path);
  link::OpenOnEarlyHost(connection_string, DatabaseFileOf(connection_string), true, true);
}

CodeDatabase::CodeDatabase() : state_(std::make_unique<State>()) {}

void CodeDatabase::SetHostAnswerTimeLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(state_->mutex);
  state_->link.SetAnswerTimeLimit(limit);
}

CodeDatabase::~CodeDatabase() { CloseDatabase(); }

bool CodeDatabase::OpenAccessFile(const Text& path, bool read_only, bool no_prompt) {
  return NewOpenDatabase(AccessConnectionString(path), read_only, no_prompt);
}

bool CodeDatabase::NewOpenDatabase(const Text& connection_string, bool read_only, bool no_prompt) {
  std::lock_guard lock(state_->mutex);
  Text error;
  if (!state_->link.Open(connection_string, DatabaseFileOf(connection_string), read_only, no_prompt,
                         error)) {
    state_->last_error = std::move(error);
    return false;
  }
  // The host has closed the old connection's recordsets with it.
  state_->EmptyAll(false);
  state_->connected = true;
  return true;
}

bool CodeDatabase::Connected() const {
  std::lock_guard lock(state_->mutex);
  return state_->connected;
}

void CodeDatabase::CloseDatabase() {
  // Stopping the host first makes an operation that waits for it return at
  // once, so the lock comes free; the host is reaped off this thread.
  state_->link.Abort();
  std::lock_guard lock(state_->mutex);
  state_->EmptyAll(false);
  state_->link.Close();
  state_->connected = false;
}

RecordsetHandle CodeDatabase::OpenTable(const Text& statement) {
  OpenFailure ignored;
  return OpenTable(statement, ignored);
}

RecordsetHandle CodeDatabase::OpenTable(const Text& statement, OpenFailure& failure) {
  failure = OpenFailure::kFailed;
  if (statement.empty()) return 0;
  std::lock_guard lock(state_->mutex);
  if (!state_->connected) return 0;
  State::Slot* free_slot = nullptr;
  std::uint32_t index = 0;
  for (; index < state_->slots.size(); ++index) {
    if (!state_->slots[index].recordset) {
      free_slot = &state_->slots[index];
      break;
    }
  }
  if (free_slot == nullptr) return 0;
  bool rejected = false;
  std::optional<OpenedRecordset> opened =
      state_->link.Execute(statement, state_->last_error, rejected);
  if (!opened) {
    if (rejected) failure = OpenFailure::kRejected;
    return 0;
  }
  failure = OpenFailure::kNone;
  state_->serial = (state_->serial + 1) & ((1u << (32 - kSlotBits)) - 1);
  if (state_->serial == 0) state_->serial = 1;
  std::lock_guard slot_lock(free_slot->mutex);
  free_slot->handle = (state_->serial << kSlotBits) | (index + 1);
  free_slot->recordset = std::make_unique<Recordset>(std::move(*opened), state_->link.HostNumber());
  return free_slot->handle;
}

Text CodeDatabase::LastError() const {
  std::lock_guard lock(state_->mutex);
  return state_->last_error;
}

void CodeDatabase::MoveFirst(RecordsetHandle handle) {
  std::lock_guard lock(state_->mutex);
  if (State::Held recordset = state_->Find(handle)) {
    recordset->MoveFirst(state_->link, state_->last_error);
  }
}

bool CodeDatabase::IsEOF(RecordsetHandle handle) {
  const State::Held recordset = state_->Find(handle);
  return !recordset || recordset->AtEnd();
}

FieldValue CodeDatabase::ReadColByName(RecordsetHandle handle, const Text& column_name) {
  // Made before the slot is held, so it keeps an error after the slot's lock
  // is let go: the connection's lock comes first.
  State::KeptError error(*state_);
  const State::Held recordset = state_->Find(handle);
  if (!recordset) return Text{};
  return DecodeCell(recordset->Read(column_name, error.text));
}

bool CodeDatabase::ReadFailed(RecordsetHandle handle) {
  const State::Held recordset = state_->Find(handle);
  return !recordset || recordset->ReadFailed();
}

void CodeDatabase::MoveNext(RecordsetHandle handle) {
  {
    const State::Held recordset = state_->Find(handle);
    if (!recordset || recordset->MoveNextWithinRun()) return;
  }
  std::lock_guard lock(state_->mutex);
  if (State::Held recordset = state_->Find(handle)) {
    recordset->MoveNext(state_->link, state_->last_error);
  }
}

void CodeDatabase::CloseTable(RecordsetHandle handle) {
  std::lock_guard lock(state_->mutex);
  if (handle == 0) {
    state_->EmptyAll(true);
    return;
  }
  if (State::Held recordset = state_->Find(handle)) state_->Empty(recordset.slot(), true);
}

}  // namespace codedb
