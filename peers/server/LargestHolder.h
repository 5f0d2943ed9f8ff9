// The record of a map of links that holds the most of something, for the
// bounds across links: held(record) answers the amount, 0 for a record that
// does not count (closing, or holding none). Null when none holds any.
#pragma once

#include <cstddef>

template <typename Map, typename Held>
auto LargestHolder(Map& map, Held held) -> decltype(&map.begin()->second) {
  decltype(&map.begin()->second) largest = nullptr;
  size_t most = 0;
  for (auto& kv : map) {
    const size_t amount = held(kv.second);
    if (amount > most) {
      most = amount;
      largest = &kv.second;
    }
  }
  return largest;
}
