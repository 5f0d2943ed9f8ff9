// A run-time audio library for tests: the twelve functions the music module
// calls, recording their calls into one shared log. Streams are numbered
// from 100; bytes that begin with "BAD" cannot be decoded.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/music/MusicModuleLibrary.h"

// Stands in for an audio library loaded at run time. A FakeAudioLoader makes one FakeAudio current
// and hands out the functions of fake_audio by name; these reach the same object through A(), log
// their calls there and answer from its fields. A test sets fields such as present or initResult
// before the code under test runs, then reads the log, the live streams and the saved values. The
// loader has to be constructed before any of the functions is called, since A() dereferences the
// current pointer.
struct FakeAudio {
  std::vector<std::string> calls;
  std::vector<std::string> lookedUp;
  std::map<uint32_t, uint32_t> active;  // stream -> ChannelIsActive answer
  std::set<uint32_t> live;              // streams not freed
  uint32_t nextStream = 100;
  int32_t initResult = 1;
  void* initWindow = nullptr;
  float volume = 0.5f;
  bool present = true;
  bool loaded = false;
  bool missingFunction = false;

  // The library functions are plain function pointers with no context argument, so they find their
  // state through this one static pointer. Returning a reference lets the loader's constructor
  // assign it.
  static FakeAudio*& Current() {
    static FakeAudio* current = nullptr;
    return current;
  }
  // Counts by prefix, so a bare function name matches whatever arguments follow it. Handles need
  // care: "ChannelPlay 10" also matches "ChannelPlay 100 1".
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  void Note(const std::string& c) { calls.push_back(c); }
};

namespace fake_audio {
inline FakeAudio& A() { return *FakeAudio::Current(); }
inline std::string N(const char* f, uint32_t h) { return std::string(f) + " " + std::to_string(h); }

inline int32_t AUDIO_LIBRARY_CALL Init(int32_t dev, uint32_t freq, uint32_t flags, void* win, const void* guid) {
  A().initWindow = win;
  A().Note("Init " + std::to_string(dev) + " " + std::to_string(freq) + " " + std::to_string(flags) +
           (guid ? " guid" : " noguid"));
  return A().initResult;
}
// Note returns void, so the comma operator logs the call first and then yields 1 for success, here
// and in the functions below.
inline int32_t AUDIO_LIBRARY_CALL Start() { return A().Note("Start"), 1; }
inline int32_t AUDIO_LIBRARY_CALL StopAll() { return A().Note("Stop"), 1; }
inline int32_t AUDIO_LIBRARY_CALL Free() { return A().Note("Free"), 1; }
inline float AUDIO_LIBRARY_CALL GetVolume() { return A().Note("GetVolume"), A().volume; }
inline int32_t AUDIO_LIBRARY_CALL SetVolume(float v) {
  A().volume = v;
  return A().Note("SetVolume"), 1;
}
inline uint32_t AUDIO_LIBRARY_CALL StreamCreateFile(int32_t mem, const void* file, uint64_t offset,
                                                    uint64_t length, uint32_t flags) {
  // Logged before the data is checked, so refused streams appear in the log too.
  A().Note("StreamCreateFile " + std::to_string(mem) + " " + std::to_string(offset) + " " +
           std::to_string(length) + " " + std::to_string(flags));
  // The length test comes first so that memcmp never reads past a buffer shorter than three bytes.
  // A refusal returns 0 and uses up no stream number.
  if (!file || (length >= 3 && std::memcmp(file, "BAD", 3) == 0)) return 0;
  const uint32_t h = A().nextStream++;
  A().live.insert(h);
  // A new stream answers 1 even before ChannelPlay; a test can overwrite this entry to choose
  // another state.
  A().active[h] = 1;
  return h;
}
inline int32_t AUDIO_LIBRARY_CALL StreamFree(uint32_t h) {
  // The entry in active stays behind; ChannelIsActive checks live first, so a freed stream still
  // answers 0.
  A().live.erase(h);
  return A().Note(N("StreamFree", h)), 1;
}
inline int32_t AUDIO_LIBRARY_CALL ChannelPlay(uint32_t h, int32_t restart) {
  A().active[h] = 1;
  return A().Note(N("ChannelPlay", h) + " " + std::to_string(restart)), 1;
}
// Leaves active as it was: a paused stream goes on answering 1 unless the test changes the entry.
inline int32_t AUDIO_LIBRARY_CALL ChannelPause(uint32_t h) { return A().Note(N("ChannelPause", h)), 1; }
inline int32_t AUDIO_LIBRARY_CALL ChannelStop(uint32_t h) {
  A().active[h] = 0;
  return A().Note(N("ChannelStop", h)), 1;
}
inline uint32_t AUDIO_LIBRARY_CALL ChannelIsActive(uint32_t h) {
  A().Note(N("ChannelIsActive", h));
  return A().live.count(h) ? A().active[h] : 0;
}
}  // namespace fake_audio

class FakeAudioLoader : public AudioLibraryLoader {
 public:
  // Keeps a plain pointer, so the FakeAudio must outlive the loader's use. Constructing another
  // loader redirects all the functions to its object.
  explicit FakeAudioLoader(FakeAudio* a) { FakeAudio::Current() = a; }
  bool Load() override {
    FakeAudio& a = *FakeAudio::Current();
    a.loaded = a.present;
    return a.present;
  }
  void* Find(const char* name) override {
    using namespace fake_audio;
    FakeAudio& a = A();
    // Recorded before the name is matched, so lookups that end in nullptr are listed as well.
    a.lookedUp.push_back(name);
    const std::string n = name;
    if (n == "BASS_Init") return reinterpret_cast<void*>(&Init);
    if (n == "BASS_Start") return reinterpret_cast<void*>(&Start);
    if (n == "BASS_Stop") return reinterpret_cast<void*>(&StopAll);
    if (n == "BASS_Free") return reinterpret_cast<void*>(&Free);
    if (n == "BASS_GetVolume") return reinterpret_cast<void*>(&GetVolume);
    // With missingFunction set, this one lookup fails while the others succeed, which gives the
    // caller a library that is only partly usable.
    if (n == "BASS_SetVolume") return a.missingFunction ? nullptr : reinterpret_cast<void*>(&SetVolume);
    if (n == "BASS_StreamCreateFile") return reinterpret_cast<void*>(&StreamCreateFile);
    if (n == "BASS_StreamFree") return reinterpret_cast<void*>(&StreamFree);
    if (n == "BASS_ChannelPlay") return reinterpret_cast<void*>(&ChannelPlay);
    if (n == "BASS_ChannelPause") return reinterpret_cast<void*>(&ChannelPause);
    if (n == "BASS_ChannelStop") return reinterpret_cast<void*>(&ChannelStop);
    if (n == "BASS_ChannelIsActive") return reinterpret_cast<void*>(&ChannelIsActive);
    return nullptr;
  }
  void Unload() override {
    FakeAudio::Current()->loaded = false;
    FakeAudio::Current()->Note("Unload");
  }
};
