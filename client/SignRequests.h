// The sign requests the user-interface thread makes of the hall, and the
// hall's answers applied to them. A request is named across the process
// boundary by a 32-bit token (word 67 of SignReply), never by an address.
// One lock guards every request, so the waiting thread and the thread that
// applies a reply (the wait dialog's) never race: a reply that comes after
// the wait has ended finds the request finished and signals nothing.
// Requests are kept until the table is destroyed, as a late reply may still
// name one.
//
// Portable.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "client/HallRecords.h"

// What applying a reply did.
enum class SignApplied {
  Unknown,    // the token names no request: ignored
  Late,       // the request's wait had ended: nothing changed
  OtherUser,  // the reply is for another user: the wait ends, sign empty
  Stored,     // the sign was stored and the wait ends
};

class SignRequestTable {
 public:
  SignRequestTable() = default;
  SignRequestTable(const SignRequestTable&) = delete;
  SignRequestTable& operator=(const SignRequestTable&) = delete;

  // Opens a request for the user; answers its token (never 0).
  uint32_t Open(int32_t userId);
  // Waits up to timeoutMs for the reply and ends the request's wait.
  // Answers the sign (at most 255 bytes), empty on time-out, for another
  // user, or for an unknown token.
  std::string Wait(uint32_t token, uint32_t timeoutMs);
  // Applies a deciphered reply (any thread).
  SignApplied Apply(const SignReply& reply);

  size_t Count() const;

 private:
  struct Request {
    int32_t userId = 0;
    bool waiting = true;    // the user-interface thread still waits
    bool answered = false;  // a reply ended the wait
    std::string sign;
  };

  mutable std::mutex mutex_;
  std::condition_variable answered_;
  std::map<uint32_t, Request> requests_;
  uint32_t nextToken_ = 1;
};
