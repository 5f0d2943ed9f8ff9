/*
 * Hands out blocks from a chain of calloc'ed chunks, each with its own free list, and adds a chunk
 * when none has a fitting block. free_ drops by the data size of a block but not by its head, so
 * total_ - free_ is exactly the bytes handed out; Reset and Destroy use this to correct the
 * program-wide sum. The sums are atomic, but a pool's own fields have no lock, so threads must not
 * use one pool at the same time.
 */
#include "engine/core/util/MemoryPool.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<uint32_t> g_reserved{0};
std::atomic<uint32_t> g_used{0};

inline uint8_t* ChunkData(MemoryPool::ChunkHead* c) {
  return reinterpret_cast<uint8_t*>(c) + MemoryPool::kChunkHeadSize;
}
inline MemoryPool::BlockHead* HeadOf(void* block) {
  return reinterpret_cast<MemoryPool::BlockHead*>(static_cast<uint8_t*>(block) -
                                                  MemoryPool::kBlockHeadSize);
}
}  // namespace

uint32_t MemoryPoolReservedBytes() { return g_reserved.load(); }
uint32_t MemoryPoolUsedBytes() { return g_used.load(); }

// Rounds up to a multiple of 8: 0 counts as 1 and gives 8, 13 gives 16. The result 0 means too
// large, and the limit leaves room for later head additions without 32-bit wrap.
uint32_t MemoryPool::RoundedSize(uint32_t n) {
  if (n == 0) n = 1;
  if (n > UINT32_MAX - 2 * kMemoryPoolAlign - kBlockHeadSize - kChunkHeadSize) return 0;
  return (n + kMemoryPoolAlign - 1) / kMemoryPoolAlign * kMemoryPoolAlign;
}

bool MemoryPool::Init(uint32_t blockSize, uint32_t count) {
  Destroy();
  total_ = free_ = chunkCount_ = 0;
  // Computed in 64 bits so that the product cannot wrap before the limit is tested. With 16-byte
  // block heads, size 20 and count 10 give (24 + 16) * 10 = 400.
  const uint64_t size = (uint64_t(RoundedSize(blockSize)) + kBlockHeadSize) * (count ? count : 1);
  if (size > UINT32_MAX / 4) return false;
  chunkSize_ = static_cast<uint32_t>(size);
  return AddChunk(chunkSize_) != nullptr;
}

MemoryPool::ChunkHead* MemoryPool::AddChunk(uint32_t size) {
  if (size < kBlockHeadSize + kMemoryPoolAlign) size = kBlockHeadSize + kMemoryPoolAlign;
  void* mem = std::calloc(1, size_t(kChunkHeadSize) + size);
  if (!mem) return nullptr;
  ChunkHead* chunk = static_cast<ChunkHead*>(mem);
  chunk->dataSize = size;
  chunk->next = nullptr;
  // The new chunk starts as one free block that spans all of its data.
  BlockHead* block = reinterpret_cast<BlockHead*>(ChunkData(chunk));
  block->size = size - kBlockHeadSize;
  block->next = nullptr;
  chunk->firstFree = block;
  if (!first_) {
    first_ = chunk;
  } else {
    ChunkHead* last = first_;
    while (last->next) last = last->next;
    last->next = chunk;
  }
  total_ += size;
  free_ += size;
  ++chunkCount_;
  g_reserved += size;
  return chunk;
}

void* MemoryPool::AllocFromChunk(ChunkHead* chunk, uint32_t n) {
  // link is the pointer that leads to b, so the first and a middle entry are unlinked in the same
  // way.
  BlockHead** link = &chunk->firstFree;
  for (BlockHead* b = *link; b; link = &b->next, b = b->next) {
    if (b->size < n) continue;
    // With 16-byte heads and n = 24 a split needs 48 bytes: a block of 40 goes out whole, and one
    // of 48 leaves a rest of 8.
    if (b->size < n + kBlockHeadSize + kMemoryPoolAlign) {
      // Too small to split: hand it out whole; the spare bytes come back
      // only with Reset.
      *link = b->next;
    } else {
      BlockHead* rest = reinterpret_cast<BlockHead*>(reinterpret_cast<uint8_t*>(b) +
                                                     kBlockHeadSize + n);
      rest->size = b->size - n - kBlockHeadSize;
      rest->next = b->next;
      *link = rest;
    }
    // Records n even for a block handed out whole, so that Free gives back exactly what Alloc took
    // from free_.
    b->size = n;
    b->next = nullptr;
    return reinterpret_cast<uint8_t*>(b) + kBlockHeadSize;
  }
  return nullptr;
}

void* MemoryPool::Alloc(uint32_t n) {
  if (!first_) return nullptr;
  n = RoundedSize(n);
  if (n == 0) return nullptr;
  ChunkHead* chunk = first_;
  void* result = nullptr;
  for (;;) {
    result = AllocFromChunk(chunk, n);
    if (result) break;
    if (!chunk->next) {
      const uint32_t need = n + kBlockHeadSize;
      // The new chunk is sure to hold the request, so the next pass ends the loop. Growth doubles
      // from the second added chunk on: after a first chunk of 400 come 400, 800 and 1600, or more
      // for a larger request.
      ChunkHead* added = AddChunk(need > chunkSize_ ? need : chunkSize_);
      if (!added) return nullptr;
      if (chunkSize_ <= UINT32_MAX / 4) chunkSize_ *= 2;
      chunk = added;
    } else {
      chunk = chunk->next;
    }
  }
  free_ -= n;
  g_used += n;
  return result;
}

MemoryPool::ChunkHead* MemoryPool::ChunkHolding(const void* p) const {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  for (ChunkHead* c = first_; c; c = c->next) {
    const uintptr_t lo = reinterpret_cast<uintptr_t>(ChunkData(c)) + kBlockHeadSize;
    const uintptr_t hi = reinterpret_cast<uintptr_t>(ChunkData(c)) + c->dataSize;
    if (a >= lo && a < hi) return c;
  }
  return nullptr;
}

// The pointer must be one that Alloc returned and that has not been freed since, because the head
// is read from just before it. Neighbouring free blocks are not merged; only Reset makes a chunk
// one block again.
void MemoryPool::Free(void* block) {
  if (!block) return;
  ChunkHead* chunk = ChunkHolding(block);
  if (!chunk) return;
  BlockHead* head = HeadOf(block);
  free_ += head->size;
  g_used -= head->size;
  head->next = chunk->firstFree;
  chunk->firstFree = head;
}

// Invalidates every block pointer handed out so far. The sum must be corrected before free_ is set
// back.
void MemoryPool::Reset() {
  g_used -= total_ - free_;
  for (ChunkHead* c = first_; c; c = c->next) {
    BlockHead* block = reinterpret_cast<BlockHead*>(ChunkData(c));
    block->size = c->dataSize - kBlockHeadSize;
    block->next = nullptr;
    c->firstFree = block;
  }
  free_ = total_;
}

// May be called on an empty pool or twice, as all the counts are then zero. chunkSize_ is kept.
void MemoryPool::Destroy() {
  g_used -= total_ - free_;
  ChunkHead* c = first_;
  while (c) {
    ChunkHead* next = c->next;
    g_reserved -= c->dataSize;
    std::free(c);
    c = next;
  }
  first_ = nullptr;
  total_ = free_ = chunkCount_ = 0;
}

uint32_t MemoryPool::GetChunkDataSize(uint32_t i) const {
  const ChunkHead* c = first_;
  while (c && i--) c = c->next;
  return c ? c->dataSize : 0;
}

uint32_t MemoryPool::BlockSize(const void* block) {
  return reinterpret_cast<const BlockHead*>(static_cast<const uint8_t*>(block) - kBlockHeadSize)->size;
}
