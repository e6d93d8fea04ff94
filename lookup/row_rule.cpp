#include "lookup/row_rule.h"

#include <utility>
#include <variant>

namespace lookup {
namespace {

using codedb::FieldKind;
using codedb::FieldValue;

// Where in the row rule a stop happened: the second figure of the error box.
enum Place { kReadFm = 1, kJoinCode = 3, kReadBm = 4, kReadName = 5 };

[[noreturn]] void Stop(int number, Routine routine, Place place) {
  RuntimeErrorStop(MakeRuntimeError(number, routine, place));
}

Text TakeText(FieldValue&& value, Routine routine, Place place) {
  if (Kind(value) != FieldKind::Text) Stop(kTypeMismatch, routine, place);
  return std::get<Text>(std::move(value));
}

// bm + fm, with fm already known to be text. The general addition also joins
// byte arrays and adds numbers, but neither can take a text as its second
// part, so only text joins here: a byte array stops as a mismatch, anything
// else as a missing number.
Text JoinCode(FieldValue&& bm, FieldValue&& fm, Routine routine) {
  switch (Kind(bm)) {
    case FieldKind::Text:
      return std::get<Text>(std::move(bm)) + TakeText(std::move(fm), routine, kJoinCode);
    case FieldKind::Bytes:
      Stop(kTypeMismatch, routine, kJoinCode);
    default:
      Stop(kNumericExpected, routine, kJoinCode);
  }
}

}  // namespace

Text ReadDisplayCode(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine) {
  if (TakeText(db.ReadColByName(handle, "fm"), routine, kReadFm).empty()) {
    return TakeText(db.ReadColByName(handle, "bm"), routine, kReadBm);
  }
  FieldValue bm = db.ReadColByName(handle, "bm");
  FieldValue fm = db.ReadColByName(handle, "fm");
  return JoinCode(std::move(bm), std::move(fm), routine);
}

Text ReadName(codedb::CodeDatabase& db, codedb::RecordsetHandle handle, Routine routine) {
  return TakeText(db.ReadColByName(handle, "name1"), routine, kReadName);
}

}  // namespace lookup
