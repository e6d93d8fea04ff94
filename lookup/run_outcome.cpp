#include "lookup/run_outcome.h"

namespace lookup {

text::Text WindowCaption(RunOutcome outcome) {
  // GB18030 bytes; the source file is UTF-8.
  switch (outcome) {
    case RunOutcome::kWhole:
      break;
    case RunOutcome::kDriverFailed:
      return text::FromUtf8("Zelvaro — 列表不完整：数据库驱动出错");
    case RunOutcome::kStatementRejected:
      return text::FromUtf8("Zelvaro — 查询失败：数据库拒绝了查询语句");
  }
  return "Zelvaro";
}

}  // namespace lookup
