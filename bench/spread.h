#pragma once
// Median and spread of a column of figures from alternating runs: the median,
// so that one disturbed run moves a quoted figure little.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

struct Spread {
  double median, low, high;
};

// values must not be empty.
inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  const double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
  return {median, values.front(), values.back()};
}

}  // namespace bench
