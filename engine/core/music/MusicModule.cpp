/*
 * Starts sounds by resource key, follows them in a linked list of play records, and reports each
 * one's end. A key is looked up among the loaded streams first; if absent, LoadStream builds a
 * stream or a MIDI player from the resource, and a started sound gets a record. OnTick polls the
 * records, restarts those with repeats left and passes the rest to Finish, which posts the
 * completion event. Records refer to streams and to the player by channel number only, so they
 * have to be ended before what they refer to is freed.
 */
#include "engine/core/music/MusicModule.h"

#include <new>
#include <string>

#include "engine/core/util/FileUtil.h"
#include "engine/core/util/GameCore.h"
#include "engine/core/util/GameLog.h"
#include "engine/core/resource/ResourceModule.h"

namespace {
constexpr uint32_t kRecordsPerChunk = 32;
}  // namespace

MusicModule::MusicModule(std::unique_ptr<AudioLibraryLoader> loader, MidiDriverFactory midiDriver)
    : loader_(std::move(loader)), midiDriver_(std::move(midiDriver)) {
  playPool_.Init(sizeof(SoundPlayRecord), kRecordsPerChunk);
}

MusicModule::~MusicModule() {
  // Shutdown clears library_, so one that already ran is not repeated here.
  if (library_) Shutdown();
  midiPlayer_.reset();
  playing_ = nullptr;
  playPool_.Reset();
  playPool_.Destroy();
  sounds_.clear();
}

// Fails only when the resource module is missing. Each audio failure is logged and undoes just the
// steps that had succeeded, with free called before Unload because the function lives in the
// library.
int32_t MusicModule::Init() {
  resources_ = dynamic_cast<ResourceModule*>(GetModule(kResourceModuleId));
  if (!resources_) return 0;
  library_ = false;
  if (!loader_ || !loader_->Load()) {
    WriteGameLog("%s is not there: sampled sound is off, MIDI still plays", kAudioLibraryFile);
  } else if (!BindAudioLibrary(*loader_, &api_)) {
    WriteGameLog("%s lacks functions the music module calls: sampled sound is off",
                 kAudioLibraryFile);
    loader_->Unload();
  } else if (!api_.init(-1, 44100, 0, GetCore() ? GetCore()->GetWindow() : nullptr, nullptr)) {
    WriteGameLog("%s cannot start the output device: sampled sound is off", kAudioLibraryFile);
    api_.free();
    loader_->Unload();
  } else {
    library_ = true;
    api_.start();
    volume_ = api_.getVolume();
  }
  SetInterval(kMusicTickInterval);
  return 1;
}

int32_t MusicModule::Shutdown() {
  // Runs while the player and the library still exist, since it stops each channel through them.
  // It also posts the completion events of the sounds it cuts off.
  StopAll();
  midiPlayer_.reset();
  if (library_) {
    api_.stop();
    // Streams go before their bytes.
    for (auto& kv : sounds_) api_.streamFree(kv.second.stream);
    api_.free();
    loader_->Unload();
    library_ = false;
  }
  sounds_.clear();
  return 1;
}

NameKey MusicModule::SoundKey(const char* name) {
  char title[kEnginePathMax];
  const std::string resName = std::string(GetFileTitle(name ? name : "", title)) + ".sound";
  return MakeNameKey(resName.c_str());
}

SoundPlayRecord* MusicModule::NewRecord(uint32_t channel, int32_t repeats,
                                        const EventRecord* event) {
  void* block = playPool_.Alloc(sizeof(SoundPlayRecord));
  if (!block) return nullptr;
  auto* r = new (block) SoundPlayRecord{channel, repeats, event ? *event : EventRecord{}, nullptr};
  return r;
}

// Walks the links themselves rather than the records, so an empty list needs no special case: the
// tail is then playing_ itself. Adding at the end keeps start order.
void MusicModule::Append(SoundPlayRecord* r) {
  if (!r) return;
  SoundPlayRecord** tail = &playing_;
  while (*tail) tail = &(*tail)->next;
  *tail = r;
}

// Returns the record after r so that a caller can go on walking. The link and the event are copied
// out first, because r's block goes back to the pool before the event is posted.
SoundPlayRecord* MusicModule::Finish(SoundPlayRecord* prev, SoundPlayRecord* r) {
  SoundPlayRecord* next = r->next;
  if (prev) {
    prev->next = next;
  } else {
    playing_ = next;
  }
  const EventRecord event = r->event;
  playPool_.Free(r);
  PostCompletion(&event);
  return next;
}

void MusicModule::FinishChannel(uint32_t channel) {
  SoundPlayRecord* prev = nullptr;
  for (SoundPlayRecord* r = playing_; r;) {
    if (r->channel == channel) {
      // prev stays where it is: after the unlinking it is directly followed by the new r.
      r = Finish(prev, r);
    } else {
      prev = r;
      r = r->next;
    }
  }
}

void MusicModule::DropMidiPlayer() {
  // No play record may outlive the player it stands for.
  FinishChannel(0);
  midiPlayer_.reset();
}

void MusicModule::PostCompletion(const EventRecord* event) {
  if (!event || event->code == 0) return;
  // The message carries only a pointer, so the event needs a heap copy that outlives the caller's.
  // Without a core there is nobody to post to, and the copy is deleted at once.
  auto* copy = new EventRecord(*event);
  if (GetCore()) {
    PostMessage(kObjectModuleId, kMsgDeliverHeapEvent, reinterpret_cast<MessageWord>(copy), 0);
  } else {
    delete copy;
  }
}

uint32_t MusicModule::PlaySound(const char* name, int32_t repeats, const EventRecord* event) {
  if (silent_ || !name) return 0;
  return PlayByKey(SoundKey(name), repeats, event);
}

uint32_t MusicModule::PlayByKey(const NameKey& key, int32_t repeats, const EventRecord* event) {
  auto it = sounds_.find(key);
  // Only sampled sounds are kept in sounds_; a MIDI key goes through LoadStream on each call.
  if (it != sounds_.end()) return StartStream(it->second.stream, repeats, event);
  uint32_t handle = 0;
  bool isMidi = false;
  if (!LoadStream(key, &handle, &isMidi)) return 0;
  if (isMidi) {
    StartMidi(repeats, event);
    return 0;
  }
  return StartStream(handle, repeats, event);
}

uint32_t MusicModule::LoadStream(const NameKey& key, uint32_t* handle, bool* isMidi) {
  *handle = 0;
  *isMidi = false;
  if (!resources_ || !resources_->Contains(key)) return 0;
  ResourceEntry* entry = resources_->GetEntry(key);
  if (!entry) return 0;
  if (entry->extHash == NameHash(".mid") || entry->extHash == NameHash(".midi")) {
    DropMidiPlayer();
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data(resources_->TakeData(key, &size));
    midiPlayer_ = std::make_unique<MidiStreamPlayer>(midiDriver_ ? midiDriver_() : nullptr);
    // A file that does not parse leaves a player that never plays.
    midiPlayer_->Open(std::move(data), size, nullptr);
    *isMidi = true;
    return 1;
  }
  if (!library_) return 0;
  // The library reads the bytes in place: take them from the registry only
  // once a stream stands over them.
  const uint32_t stream = api_.streamCreateFile(1, entry->data, 0, entry->size, 0);
  if (!stream) {
    WriteGameLog("sound %08x:%08x:%08x cannot be played by %s", key.rs, key.js, key.times31,
                 kAudioLibraryFile);
    return 0;
  }
  uint32_t size = 0;
  LoadedSound& s = sounds_[key];
  s.stream = stream;
  s.data.reset(resources_->TakeData(key, &size));
  *handle = stream;
  return 1;
}

uint32_t MusicModule::StartStream(uint32_t stream, int32_t repeats, const EventRecord* event) {
  if (!library_) return 0;
  api_.channelPlay(stream, 0);
  // Starting a stream that is already playing adds a second record with the same channel, and both
  // then watch that one stream.
  Append(NewRecord(stream, repeats, event));
  return stream;
}

uint32_t MusicModule::StartMidi(int32_t repeats, const EventRecord* event) {
  // The player is told not to loop, because OnTick counts the repeats. A player that refuses to
  // play gets no record.
  if (!midiPlayer_ || !midiPlayer_->Play(0)) return 0;
  Append(NewRecord(0, repeats, event));
  return 1;
}

// A record's count drops by one each time its channel is found inactive. With repeats 3 the first
// end leaves 2 and the second leaves 1, both restarting the sound; the third leaves 0 and finishes
// it, after three playings.
int32_t MusicModule::OnTick() {
  SoundPlayRecord* prev = nullptr;
  for (SoundPlayRecord* r = playing_; r;) {
    if (IsActive(r->channel)) {
      prev = r;
      r = r->next;
      continue;
    }
    // Counted in 64 bits: a count of 0 runs down without end.
    const int64_t left = int64_t(r->repeats) - 1;
    // A count of 0 becomes -1 and keeps falling without meeting 0 again. At INT32_MIN the next
    // value would not fit, so it starts over from -1.
    r->repeats = left < INT32_MIN ? -1 : static_cast<int32_t>(left);
    if (r->repeats != 0) {
      Play(r->channel, 1);
      prev = r;
      r = r->next;
    } else {
      r = Finish(prev, r);
    }
  }
  return 1;
}

void MusicModule::SetVolume(float volume) {
  // Kept without the library too, so GetVolume can return it; a successful library start in Init
  // replaces it.
  volume_ = volume;
  if (library_) api_.setVolume(volume);
}

float MusicModule::GetVolume() { return library_ ? api_.getVolume() : volume_; }

void MusicModule::UnloadSound(const char* name) {
  if (silent_ || !name) return;
  const NameKey key = SoundKey(name);
  auto it = sounds_.find(key);
  if (it == sounds_.end()) {
    DropMidiPlayer();
    return;
  }
  const uint32_t stream = it->second.stream;
  // Records go first, so that OnTick cannot restart a freed stream. The stream goes before the
  // erase, which releases the bytes it reads in place.
  FinishChannel(stream);
  if (library_) api_.streamFree(stream);
  sounds_.erase(it);
}

void MusicModule::Pause(uint32_t channel) {
  if (channel == 0) {
    if (midiPlayer_) midiPlayer_->Pause();
  } else if (library_) {
    api_.channelPause(channel);
  }
}

void MusicModule::Stop(uint32_t channel) {
  if (channel == 0 && midiPlayer_) midiPlayer_->Stop(1);
  // The first record of the channel ends, whatever repeats it had left (the
  // MIDI player's too, so a stopped song stays stopped).
  SoundPlayRecord* prev = nullptr;
  for (SoundPlayRecord* r = playing_; r; prev = r, r = r->next) {
    if (r->channel == channel) {
      Finish(prev, r);
      // Finish has freed r, so the loop must end before its step reads r->next.
      break;
    }
  }
  if (channel != 0 && library_) api_.channelStop(channel);
}

void MusicModule::Play(uint32_t channel, int32_t restart) {
  if (channel == 0) {
    if (midiPlayer_) midiPlayer_->Play(0);
  } else if (library_) {
    api_.channelPlay(channel, restart);
  }
}

void MusicModule::StopAll() {
  while (playing_) {
    const uint32_t channel = playing_->channel;
    if (channel == 0) {
      if (midiPlayer_) midiPlayer_->Stop(1);
    } else if (library_) {
      api_.channelStop(channel);
    }
    // Taking the head off on each pass is what ends the loop.
    Finish(nullptr, playing_);
  }
}

uint32_t MusicModule::IsActive(uint32_t channel) {
  // For MIDI this poll does work as well: IsPlaying completes a song's end that the device thread
  // has only marked.
  if (channel == 0) return midiPlayer_ && midiPlayer_->IsPlaying() ? 1 : 0;
  return library_ ? api_.channelIsActive(channel) : 0;
}
