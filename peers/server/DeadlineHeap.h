// A min-heap of deadlines, each with a key of its owner (a connection, a
// table). Owners do not remove entries: an owner remembers the one deadline
// it scheduled last and ignores entries that no longer match it, so moving
// a deadline later costs nothing and one that comes earlier is one push.
// The cost of finding what is due does not grow with owners that wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DeadlineHeap {
 public:
  struct Entry {
    uint64_t at = 0;
    uint64_t key = 0;
  };

  void Push(uint64_t at, uint64_t key);
  bool Empty() const { return heap_.empty(); }
  size_t Size() const { return heap_.size(); }
  // The earliest entry; the heap must not be empty.
  const Entry& Top() const { return heap_.front(); }
  void Pop();
  // Takes the earliest entry when it is due at now; false otherwise.
  bool PopDue(uint64_t now, Entry* out);

 private:
  std::vector<Entry> heap_;
};
