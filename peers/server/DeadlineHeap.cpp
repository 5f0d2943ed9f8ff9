#include "peers/server/DeadlineHeap.h"

#include <algorithm>

namespace {

// std heaps keep the largest on top; the latest deadline is the "smallest".
bool Later(const DeadlineHeap::Entry& a, const DeadlineHeap::Entry& b) {
  return a.at > b.at;
}

}  // namespace

void DeadlineHeap::Push(uint64_t at, uint64_t key) {
  heap_.push_back({at, key});
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void DeadlineHeap::Pop() {
  std::pop_heap(heap_.begin(), heap_.end(), Later);
  heap_.pop_back();
}

bool DeadlineHeap::PopDue(uint64_t now, Entry* out) {
  if (heap_.empty() || heap_.front().at > now) return false;
  *out = heap_.front();
  Pop();
  return true;
}
