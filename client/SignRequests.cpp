/*
 * Pairs sign requests with the replies that name their tokens. Open files a request, Wait blocks
 * on it, and Apply, called on another thread, fills it in and wakes the waiter.
 */
#include "client/SignRequests.h"

#include <chrono>
#include <cstring>

uint32_t SignRequestTable::Open(int32_t userId) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t token = nextToken_++;
  // After token 0xFFFFFFFF the counter wraps to 0, which is skipped.
  if (nextToken_ == 0) nextToken_ = 1;
  Request& request = requests_[token];
  request.userId = userId;
  return token;
}

std::string SignRequestTable::Wait(uint32_t token, uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto found = requests_.find(token);
  if (found == requests_.end()) return {};
  // The reference stays valid while the wait releases the lock: inserting into a map moves no
  // entry, and nothing here erases one.
  Request& request = found->second;
  answered_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                     [&] { return request.answered; });
  // From here on a reply finds the wait over.
  request.waiting = false;
  return request.answered ? request.sign : std::string();
}

SignApplied SignRequestTable::Apply(const SignReply& reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = requests_.find(reply.token);
  if (found == requests_.end()) return SignApplied::Unknown;
  Request& request = found->second;
  // A request starts out waiting, so a reply that comes before Wait is called is still stored, and
  // Wait then returns at once.
  if (!request.waiting || request.answered) return SignApplied::Late;
  SignApplied result = SignApplied::OtherUser;
  if (reply.userId == request.userId) {
    size_t length = strnlen(reply.sign, sizeof(reply.sign));
    if (length > kHallSignMax) length = kHallSignMax;
    request.sign.assign(reply.sign, length);
    result = SignApplied::Stored;
  }
  request.answered = true;
  answered_.notify_all();
  return result;
}

size_t SignRequestTable::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}
