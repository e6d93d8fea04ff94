#pragma once
// What the driver prints, on its way to the program's stderr: a few whole
// lines per request, the rest left out with a word that it was. The host
// writes a mark into the same stream at each request, so the lines allowed
// renew exactly between what the driver printed before and after it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace codedb::host {

class DriverLines {
 public:
  static constexpr int kPerRequest = 3;
  // Longer lines are passed on in pieces of this many bytes.
  static constexpr std::size_t kLongestLine = 240;

  // `pass_on` gets each line to pass on, without its end of line. `mark`
  // must not be empty.
  DriverLines(std::string mark, std::function<void(std::string)> pass_on)
      : mark_(std::move(mark)), pass_on_(std::move(pass_on)) {}

  // The next bytes of the stream, cut anywhere.
  void Take(std::string_view bytes);

 private:
  // Passes on the whole lines among the first `ready` bytes.
  void PassLines(std::size_t ready);
  // How many of the last bytes may be the start of a mark, to wait for more.
  std::size_t MarkBegunAtEnd() const;

  const std::string mark_;
  const std::function<void(std::string)> pass_on_;
  std::string pending_;
  int lines_left_ = kPerRequest;
  bool told_cut_ = false;
};

}  // namespace codedb::host
