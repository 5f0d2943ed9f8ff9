// The run-time audio library of the MusicModule: loaded when present,
// its functions found by name. Without it the program runs without sampled
// sound; MIDI does not depend on it.
#pragma once

#include <cstdint>
#include <memory>

#ifdef _WIN32
#define AUDIO_LIBRARY_CALL __stdcall
#else
#define AUDIO_LIBRARY_CALL
#endif

// The file the Windows build loads from the program's directory.
constexpr const char* kAudioLibraryFile = "bass.dll";

// The names looked up, in this order (the stream creator twice).
constexpr int kAudioLibraryNameCount = 28;
extern const char* const kAudioLibraryNames[kAudioLibraryNameCount];

// The twelve functions the module calls.
struct AudioLibraryApi {
  using InitFn = int32_t(AUDIO_LIBRARY_CALL*)(int32_t device, uint32_t freq, uint32_t flags,
                                              void* window, const void* guid);
  using VoidFn = int32_t(AUDIO_LIBRARY_CALL*)();
  using GetVolumeFn = float(AUDIO_LIBRARY_CALL*)();
  using SetVolumeFn = int32_t(AUDIO_LIBRARY_CALL*)(float volume);
  using StreamCreateFileFn = uint32_t(AUDIO_LIBRARY_CALL*)(int32_t memory, const void* file,
                                                           uint64_t offset, uint64_t length,
                                                           uint32_t flags);
  using ChannelFn = int32_t(AUDIO_LIBRARY_CALL*)(uint32_t handle);
  using ChannelPlayFn = int32_t(AUDIO_LIBRARY_CALL*)(uint32_t handle, int32_t restart);
  using ChannelIsActiveFn = uint32_t(AUDIO_LIBRARY_CALL*)(uint32_t handle);

  InitFn init = nullptr;
  VoidFn start = nullptr;
  GetVolumeFn getVolume = nullptr;
  SetVolumeFn setVolume = nullptr;
  StreamCreateFileFn streamCreateFile = nullptr;
  ChannelFn streamFree = nullptr;
  ChannelPlayFn channelPlay = nullptr;
  ChannelFn channelPause = nullptr;
  ChannelFn channelStop = nullptr;
  ChannelIsActiveFn channelIsActive = nullptr;
  VoidFn stop = nullptr;
  VoidFn free = nullptr;

  // True when every function was found.
  bool Complete() const;
};

// Finds a loaded library's functions by name.
class AudioLibraryLoader {
 public:
  virtual ~AudioLibraryLoader() = default;
  // False when the library is not there or cannot be loaded.
  virtual bool Load() = 0;
  // The function of that name, or null.
  virtual void* Find(const char* name) = 0;
  virtual void Unload() = 0;
};

// Looks up every name of kAudioLibraryNames and fills the twelve that are
// called; false when one of those is missing.
bool BindAudioLibrary(AudioLibraryLoader& loader, AudioLibraryApi* api);

// The loader of this build: kAudioLibraryFile from the program's directory
// on Windows; none elsewhere (null).
std::unique_ptr<AudioLibraryLoader> MakeSystemAudioLoader();
