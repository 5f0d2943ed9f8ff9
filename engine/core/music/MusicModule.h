// Engine module 1004: plays the ".sound" resources of the ResourceModule.
// Sampled sound (".mp3", ".wav", ".ogg") goes through the run-time audio
// library, Standard MIDI Files (".mid") through the one MidiStreamPlayer.
// It keeps the streams of loaded sounds by name and a list of the sounds
// that are playing with their repeat counts, and posts a sound's completion
// event when it has finished. Channel 0 always stands for the MIDI player.
//
// Without the audio library the module still loads: sampled sounds are
// silent and MIDI plays.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/util/EventRecord.h"
#include "engine/core/util/MemoryPool.h"
#include "engine/core/music/MidiStreamDriver.h"
#include "engine/core/music/MidiStreamPlayer.h"
#include "engine/core/util/Module.h"
#include "engine/core/music/MusicModuleLibrary.h"
#include "engine/core/util/NameKey.h"

class ResourceModule;

constexpr uint32_t kMusicModuleMaxQueue = 8096;
constexpr uint32_t kMusicTickInterval = 100;

// One sound that is playing.
struct SoundPlayRecord {
  uint32_t channel;  // the library's stream, 0 for the MIDI player
  int32_t repeats;   // left; 0 or below repeats without end
  EventRecord event; // completion event; code 0: none
  SoundPlayRecord* next;
};

class MusicModule : public Module {
 public:
  explicit MusicModule(std::unique_ptr<AudioLibraryLoader> loader = MakeSystemAudioLoader(),
                       MidiDriverFactory midiDriver = MakeSystemMidiDriver);
  ~MusicModule() override;

  int32_t Init() override;
  int32_t Shutdown() override;
  int32_t OnTick() override;
  int32_t GetID() const override { return kMusicModuleId; }
  const char* GetName() const override { return "MusicModule"; }
  int32_t OnMessage(uint32_t, MessageWord, MessageWord) override { return 1; }
  uint32_t GetMaxQueue() const override { return kMusicModuleMaxQueue; }

  virtual void SetSilent(uint32_t flag) { silent_ = flag; }
  virtual uint32_t PlayByKey(const NameKey& key, int32_t repeats, const EventRecord* event);
  // name: any path; its base name + ".sound" names the resource. The
  // channel, 0 for MIDI or when nothing plays.
  virtual uint32_t PlaySound(const char* name, int32_t repeats, const EventRecord* event);
  virtual void SetVolume(float volume);
  virtual float GetVolume();
  virtual void UnloadSound(const char* name);
  virtual void Pause(uint32_t channel);
  virtual void Stop(uint32_t channel);
  virtual void Play(uint32_t channel, int32_t restart);
  virtual void StopAll();
  virtual uint32_t IsActive(uint32_t channel);
  // 1 with the stream through handle (0 and isMidi for a MIDI file); 0 when
  // the resource is missing or cannot be played.
  virtual uint32_t LoadStream(const NameKey& key, uint32_t* handle, bool* isMidi);
  virtual uint32_t StartStream(uint32_t stream, int32_t repeats, const EventRecord* event);
  virtual uint32_t StartMidi(int32_t repeats, const EventRecord* event);
  virtual void PostCompletion(const EventRecord* event);

  bool HasLibrary() const { return library_; }
  uint32_t IsSilent() const { return silent_; }
  MidiStreamPlayer* GetMidiPlayer() const { return midiPlayer_.get(); }
  size_t GetLoadedCount() const { return sounds_.size(); }
  // Play records in start order (for inspection).
  const SoundPlayRecord* GetPlaying() const { return playing_; }

 private:
  struct LoadedSound {
    uint32_t stream;
    std::unique_ptr<uint8_t[]> data;  // must outlive the stream
  };

  SoundPlayRecord* NewRecord(uint32_t channel, int32_t repeats, const EventRecord* event);
  void Append(SoundPlayRecord* r);
  // Unlinks r (after prev, or the head), posts its event and frees it.
  SoundPlayRecord* Finish(SoundPlayRecord* prev, SoundPlayRecord* r);
  // Ends every play record of that channel.
  void FinishChannel(uint32_t channel);
  void DropMidiPlayer();
  static NameKey SoundKey(const char* name);

  uint32_t silent_ = 0;
  float volume_ = 1.0f;
  bool library_ = false;
  SoundPlayRecord* playing_ = nullptr;
  MemoryPool playPool_;
  ResourceModule* resources_ = nullptr;
  std::map<NameKey, LoadedSound, NameKeyCompare> sounds_;
  std::unique_ptr<MidiStreamPlayer> midiPlayer_;
  std::unique_ptr<AudioLibraryLoader> loader_;
  MidiDriverFactory midiDriver_;
  AudioLibraryApi api_;
};
