// Chunked block pool for the engine's many small records: first-fit
// allocation from a free list per chunk, release by a push, and Reset that
// drops every block at once without freeing memory.
//
// Heads are pointer-sized on 64-bit builds: a chunk head is
// {data size, first free block, next chunk} and a block head
// {size, next free block}. Every block's data is aligned for doubles and
// 64-bit integers: requested sizes are rounded up to kMemoryPoolAlign.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kMemoryPoolAlign = 8;

class MemoryPool {
 public:
  struct BlockHead {
    uint32_t size;    // bytes handed to the caller (the data after the head)
    BlockHead* next;  // next free block of the chunk
  };
  struct ChunkHead {
    uint32_t dataSize;  // bytes of blocks after the head
    BlockHead* firstFree;
    ChunkHead* next;
  };
  static constexpr uint32_t kBlockHeadSize = sizeof(BlockHead);
  static constexpr uint32_t kChunkHeadSize = sizeof(ChunkHead);
  static_assert(kBlockHeadSize % kMemoryPoolAlign == 0, "block data stays aligned");
  static_assert(kChunkHeadSize % kMemoryPoolAlign == 0, "chunk data stays aligned");

  MemoryPool() = default;
  ~MemoryPool() { Destroy(); }
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

  // Chunks of (blockSize rounded + block head) * count bytes; makes the first.
  // Returns false when the first chunk cannot be allocated.
  bool Init(uint32_t blockSize, uint32_t count);
  // A block of at least n bytes (n rounded up to the alignment), or null when
  // the pool has no chunk or memory runs out. Not zero-filled on reuse.
  void* Alloc(uint32_t n);
  // Gives a block back; a pointer that no chunk holds is ignored.
  void Free(void* block);
  // Every block is free again; the chunks stay.
  void Reset();
  // Frees every chunk.
  void Destroy();

  uint32_t GetTotal() const { return total_; }
  uint32_t GetFree() const { return free_; }
  uint32_t GetChunkSize() const { return chunkSize_; }
  uint32_t GetChunkCount() const { return chunkCount_; }
  // Data size of chunk i in chain order (0 when there is none).
  uint32_t GetChunkDataSize(uint32_t i) const;
  // Recorded size of a block handed out by this pool.
  static uint32_t BlockSize(const void* block);
  // The request size the pool actually reserves for n bytes.
  static uint32_t RoundedSize(uint32_t n);

 private:
  ChunkHead* AddChunk(uint32_t size);
  void* AllocFromChunk(ChunkHead* chunk, uint32_t n);
  ChunkHead* ChunkHolding(const void* p) const;

  uint32_t total_ = 0;
  uint32_t free_ = 0;
  uint32_t chunkSize_ = 0;
  uint32_t chunkCount_ = 0;
  ChunkHead* first_ = nullptr;
};

// Program-wide sums over every pool: bytes reserved in chunks and bytes
// handed out.
uint32_t MemoryPoolReservedBytes();
uint32_t MemoryPoolUsedBytes();
