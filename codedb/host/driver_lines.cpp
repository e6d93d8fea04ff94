/*
 * Forwards driver output line by line, limited per request: Take buffers the bytes, finds the
 * request mark, passes the lines before it through PassLines, then removes the mark and renews the
 * allowance. Bytes that may be the start of a mark are held back until more arrive.
 */
#include "codedb/host/driver_lines.h"

#include <algorithm>

namespace codedb::host {

void DriverLines::Take(std::string_view bytes) {
  pending_.append(bytes);
  for (;;) {
    const std::size_t mark = pending_.find(mark_);
    const std::size_t before = pending_.size();
    // With no mark found, a line may only be passed once it ends before any possible start of a
    // mark, so a mark split across two Take calls is never passed on as text.
    PassLines(mark != std::string::npos ? mark : pending_.size() - MarkBegunAtEnd());
    if (mark == std::string::npos) return;
    // A line the driver had begun goes on after the mark, which moved up by
    // what was passed on.
    pending_.erase(mark - (before - pending_.size()), mark_.size());
    lines_left_ = kPerRequest;
  }
}

std::size_t DriverLines::MarkBegunAtEnd() const {
  const std::string_view pending = pending_;
  // A whole mark would have been found by Take, so at most one byte fewer is checked. With mark
  // "@@M" and bytes ending "x@@", this returns 2.
  for (std::size_t length = std::min(pending.size(), mark_.size() - 1); length > 0; --length) {
    if (pending.substr(pending.size() - length) == std::string_view(mark_).substr(0, length)) {
      return length;
    }
  }
  return 0;
}

void DriverLines::PassLines(std::size_t ready) {
  for (;;) {
    const std::size_t end = pending_.find('\n');
    // With no end of line, cut is kLongestLine, so a 240-byte piece goes as soon as more than 240
    // bytes are ready.
    const std::size_t cut = std::min(end, kLongestLine);
    if (cut >= ready) return;
    const bool whole = cut == end;
    std::string line = pending_.substr(0, cut);
    pending_.erase(0, whole ? cut + 1 : cut);
    ready -= whole ? cut + 1 : cut;
    if (lines_left_ > 0) {
      --lines_left_;
      pass_on_(std::move(line));
      told_cut_ = false;
    } else if (!told_cut_) {
      pass_on_("zelvaro-driver-host: the driver printed more; the rest is left out");
      told_cut_ = true;
    }
  }
}

}  // namespace codedb::host
