#include <type_traits>
#include <variant>

#include "lookup/loader.h"

namespace lookup {
namespace {

// Where in the row rule a stop happened: the second figure of the error box.
enum Place { kReadFm = 1, kJoinCode = 3, kReadBm = 4, kReadName = 5 };

[[noreturn]] void Stop(int number, Routine routine, Place place) {
  RuntimeErrorStop(MakeRuntimeError(number, routine, place));
}

Text TakeText(FieldValue&& value, Routine routine, Place place) {
  if (Kind(value) != FieldKind::Text) Stop(kTypeMismatch, routine, place);
  return std::get<Text>(std::move(value));
}

bool IsNumeric(FieldKind kind) {
  return kind == FieldKind::Byte || kind == FieldKind::Short || kind == FieldKind::Int ||
         kind == FieldKind::Float || kind == FieldKind::Double;
}

double Widen(const FieldValue& value) {
  return std::visit(
      [](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
          return static_cast<double>(v);
        } else {
          return 0.0;
        }
      },
      value);
}

// The generic addition of two field values: texts and byte arrays join,
// numbers add as doubles; any other pairing stops the program.
FieldValue Add(const FieldValue& a, const FieldValue& b, Routine routine) {
  const FieldKind kind_a = Kind(a);
  const FieldKind kind_b = Kind(b);
  if (kind_a == FieldKind::Text) {
    if (kind_b != FieldKind::Text) Stop(kTypeMismatch, routine, kJoinCode);
    return std::get<Text>(a) + std::get<Text>(b);
  }
  if (kind_a == FieldKind::Bytes) {
    if (kind_b != FieldKind::Bytes) Stop(kTypeMismatch, routine, kJoinCode);
    Bytes joined = std::get<Bytes>(a);
    const Bytes& tail = std::get<Bytes>(b);
    joined.insert(joined.end(), tail.begin(), tail.end());
    return joined;
  }
  if (IsNumeric(kind_a)) {
    if (!IsNumeric(kind_b)) Stop(kNumericExpected, routine, kJoinCode);
    return Widen(a) + Widen(b);
  }
  Stop(kNumericExpected, routine, kJoinCode);
}

}  // namespace

Text ReadDisplayCode(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine) {
  if (TakeText(db.ReadColByName(handle, "fm"), routine, kReadFm).empty()) {
    return TakeText(db.ReadColByName(handle, "bm"), routine, kReadBm);
  }
  const FieldValue bm = db.ReadColByName(handle, "bm");
  const FieldValue fm = db.ReadColByName(handle, "fm");
  return TakeText(Add(bm, fm, routine), routine, kJoinCode);
}

Text ReadName(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine) {
  return TakeText(db.ReadColByName(handle, "name1"), routine, kReadName);
}

}  // namespace lookup
