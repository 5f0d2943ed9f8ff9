// AES (FIPS-197: Rijndael with 128-bit blocks) with 128, 192 and 256-bit
// keys, in the standard byte order, and its ECB form over whole buffers.
// Two engines run the rounds: 32-bit round tables (portable; the S-boxes
// and tables are built once, on first use, thread-safely) and the
// processor's AES instructions where it has them, which new objects then
// use. Both give the same bytes.
// One object holds the expanded keys of one key; it is meant to live on
// the stack of one cipher call and wipes its round keys when it goes.
#pragma once

#include <cstddef>
#include <cstdint>

// Clears memory that held a key or plain text with stores the compiler
// keeps, though the memory is not read again.
void QefAesWipe(void* p, size_t n);

class QefAesCore {
 public:
  static constexpr size_t kBlockSize = 16;
  static constexpr int kMaxRounds = 14;

  enum class Engine {
    kTables,  // 32-bit round tables, every processor
    kAesNi,   // the x86 AES instructions
  };

  QefAesCore();
  virtual ~QefAesCore();

  // True when this processor runs the engine.
  static bool EngineAvailable(Engine engine);
  // The engine new objects use: the AES instructions where available.
  static Engine DefaultEngine();
  // Runs this object on the engine; false, keeping the one it has, when
  // the processor lacks it.
  bool SelectEngine(Engine engine);
  Engine SelectedEngine() const { return engine_; }

  QefAesCore(const QefAesCore&) = delete;
  QefAesCore& operator=(const QefAesCore&) = delete;

  // Expands the key: bits 128, 192 or 256 (Nk 4, 6, 8 words; 10, 12, 14
  // rounds). False, with no key set, for other bit counts or a null key.
  virtual bool SetKey(const uint8_t* key, int bits);
  // One 16-byte block; in and out may be the same.
  virtual void EncryptBlock(const uint8_t in[16], uint8_t out[16]) const;
  virtual void DecryptBlock(const uint8_t in[16], uint8_t out[16]) const;

  // The output length of the ECB forms for n input bytes: n - n % 16 + 16,
  // always one block more than the whole blocks of the input. 0 when that
  // does not fit a size_t.
  static size_t EcbLength(size_t n);

  // ECB over the buffer: each whole block on its own, then a final block of
  // the remaining n % 16 bytes followed by zero bytes (16 zero bytes when n
  // is a multiple of 16). *outputLength := EcbLength(length); output holds
  // that many bytes. Output may be the input itself, not otherwise overlap
  // it. False without a key.
  bool EncryptEcb(const uint8_t* input, size_t length, uint8_t* output,
                  size_t* outputLength) const;
  // The same deciphering; a trailing partial block is zero-filled to 16
  // bytes and deciphered. The caller removes the filler, knowing the plain
  // length.
  bool DecryptEcb(const uint8_t* input, size_t length, uint8_t* output,
                  size_t* outputLength) const;

  int Rounds() const { return rounds_; }

 private:
  // Whole blocks through the selected engine.
  void EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
  void DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
  // The tables engine's inverse round keys from the expanded key.
  void DeriveDecryptionKeys();
  bool RunEcb(bool encrypt, const uint8_t* input, size_t length,
              uint8_t* output, size_t* outputLength) const;

  Engine engine_;
  int nk_ = 0;
  int rounds_ = 0;
  uint32_t enc_[4 * (kMaxRounds + 1)];
  uint32_t dec_[4 * (kMaxRounds + 1)];  // tables engine only
};
