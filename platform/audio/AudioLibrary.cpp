// The run-time audio library (bass.dll) the MusicModule loads: streams over
// WAV or Ogg Vorbis bytes, played through WinMM's wave output. A sound it
// cannot decode fails that one stream; an output device that cannot be
// opened makes plays fail, silently, with nothing else lost.
//
// Every function the MusicModule looks up by name is here; those it never
// calls answer with a failure.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioDecode.h"

#define AUDIO_EXPORT extern "C" __declspec(dllexport)

namespace {
// The answers of BASS_ChannelIsActive.
constexpr DWORD kActiveStopped = 0;
constexpr DWORD kActivePlaying = 1;
constexpr DWORD kActivePaused = 3;
constexpr DWORD kLibraryVersion = 0x01000000;

// While a play is queued, the driver holds the address of header, and header points into
// sound.pcm, so neither may move or be resized. Destroying a Stream does not close its device:
// Release has to run first.
struct Stream {
  DecodedSound sound;
  HWAVEOUT out = nullptr;
  WAVEHDR header{};
  bool prepared = false;
  bool paused = false;
};

// Guards the variables below and the streams in the map. The helpers take no lock themselves and
// rely on the exported caller holding it; the mutex is not recursive, so they must not call a
// locking export.
std::mutex g_lock;
// Held by pointer, so each Stream keeps its address for as long as it is in the map.
std::map<DWORD, std::unique_ptr<Stream>> g_streams;
// Starts at 1 because handle 0 is how BASS_StreamCreateFile reports failure.
DWORD g_nextHandle = 1;
float g_volume = 1.0f;
bool g_started = false;

// Packs the one volume into both halves, left channel low and right channel high: 0.5 gives
// 0x8000, so 0x80008000.
DWORD WaveVolume() {
  const DWORD v = static_cast<DWORD>(g_volume * 0xFFFF + 0.5f);
  return v | v << 16;
}

// The order matters: the reset makes the driver give the buffer back, without which neither the
// unprepare nor the close would succeed. A stream with no device is left alone.
void Release(Stream& s) {
  if (!s.out) return;
  waveOutReset(s.out);
  if (s.prepared) waveOutUnprepareHeader(s.out, &s.header, sizeof s.header);
  s.prepared = false;
  waveOutClose(s.out);
  s.out = nullptr;
  s.paused = false;
}

// Opens the device on the first play and keeps it for later ones. With CALLBACK_NULL nothing is
// signalled at the end of a sound, so IsDone polls the header instead.
bool OpenDevice(Stream& s) {
  if (s.out) return true;
  WAVEFORMATEX fmt{};
  fmt.wFormatTag = WAVE_FORMAT_PCM;
  fmt.nChannels = s.sound.channels;
  fmt.nSamplesPerSec = s.sound.rate;
  fmt.wBitsPerSample = s.sound.bits;
  fmt.nBlockAlign = static_cast<WORD>(s.sound.BlockAlign());
  // 16-bit stereo at 44100 frames per second has 4-byte frames, so 176400 bytes per second.
  fmt.nAvgBytesPerSec = fmt.nSamplesPerSec * fmt.nBlockAlign;
  if (waveOutOpen(&s.out, WAVE_MAPPER, &fmt, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
    s.out = nullptr;
    return false;
  }
  // BASS_SetVolume reaches only devices already open, so a new one picks up the stored volume
  // here.
  waveOutSetVolume(s.out, WaveVolume());
  return true;
}

// Queues the whole sound as a single buffer. An earlier play is first reset and its header
// unprepared, since a header must not be changed while the driver still has it.
bool StartFromBeginning(Stream& s) {
  if (!OpenDevice(s)) return false;
  waveOutReset(s.out);
  if (s.prepared) waveOutUnprepareHeader(s.out, &s.header, sizeof s.header);
  s.prepared = false;
  // Also wipes the flags of the last play, WHDR_DONE among them.
  std::memset(&s.header, 0, sizeof s.header);
  s.header.lpData = reinterpret_cast<LPSTR>(s.sound.pcm.data());
  s.header.dwBufferLength = static_cast<DWORD>(s.sound.pcm.size());
  if (waveOutPrepareHeader(s.out, &s.header, sizeof s.header) != MMSYSERR_NOERROR) return false;
  s.prepared = true;
  s.paused = false;
  return waveOutWrite(s.out, &s.header, sizeof s.header) == MMSYSERR_NOERROR;
}

// A stream that was never played counts as done too, having no device or prepared header.
bool IsDone(const Stream& s) { return !s.out || !s.prepared || (s.header.dwFlags & WHDR_DONE); }

// The pointer is good only while g_lock is held; BASS_StreamFree may destroy the stream
// afterwards.
Stream* Find(DWORD handle) {
  auto it = g_streams.find(handle);
  return it == g_streams.end() ? nullptr : it->second.get();
}

// An empty result stands for every failure. Length 0 means up to the end, and a longer length is
// cut there: for a 100-byte file, offset 40 with length 0 or 90 gives 60 bytes.
std::vector<uint8_t> ReadFileBytes(const char* path, unsigned long long offset,
                                   unsigned long long length) {
  std::vector<uint8_t> bytes;
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return bytes;
  if (_fseeki64(f, 0, SEEK_END) == 0) {
    const long long end = _ftelli64(f);
    if (end >= 0 && offset <= static_cast<unsigned long long>(end)) {
      unsigned long long n = static_cast<unsigned long long>(end) - offset;
      if (length && length < n) n = length;
      if (n <= 0x7FFFFFFF && _fseeki64(f, static_cast<long long>(offset), SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(n));
        // A short read drops everything rather than passing on a partial file.
        if (n && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
      }
    }
  }
  std::fclose(f);
  return bytes;
}
}  // namespace

AUDIO_EXPORT DWORD WINAPI BASS_GetVersion() { return kLibraryVersion; }

// Ready when there is an output device; the device itself is opened by
// each stream when it plays.
AUDIO_EXPORT BOOL WINAPI BASS_Init(int, DWORD, DWORD, HWND, const void*) {
  return waveOutGetNumDevs() > 0 ? TRUE : FALSE;
}

AUDIO_EXPORT BOOL WINAPI BASS_Start() {
  std::lock_guard<std::mutex> g(g_lock);
  g_started = true;
  for (auto& kv : g_streams) {
    // Streams paused one by one stay paused.
    if (kv.second->out && !kv.second->paused) waveOutRestart(kv.second->out);
  }
  return TRUE;
}

AUDIO_EXPORT BOOL WINAPI BASS_Stop() {
  std::lock_guard<std::mutex> g(g_lock);
  g_started = false;
  for (auto& kv : g_streams) {
    // Leaves the paused flag alone, so BASS_Start can tell these streams from those paused by
    // BASS_ChannelPause.
    if (kv.second->out) waveOutPause(kv.second->out);
  }
  return TRUE;
}

AUDIO_EXPORT BOOL WINAPI BASS_Free() {
  std::lock_guard<std::mutex> g(g_lock);
  for (auto& kv : g_streams) Release(*kv.second);
  g_streams.clear();
  return TRUE;
}

AUDIO_EXPORT BOOL WINAPI BASS_SetVolume(float volume) {
  std::lock_guard<std::mutex> g(g_lock);
  g_volume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
  for (auto& kv : g_streams) {
    if (kv.second->out) waveOutSetVolume(kv.second->out, WaveVolume());
  }
  return TRUE;
}

AUDIO_EXPORT float WINAPI BASS_GetVolume() {
  std::lock_guard<std::mutex> g(g_lock);
  return g_volume;
}

// From memory (the bytes stay the caller's; the decoded sound is our own
// copy) or from a file.
AUDIO_EXPORT DWORD WINAPI BASS_StreamCreateFile(BOOL memory, const void* file,
                                                unsigned long long offset,
                                                unsigned long long length, DWORD) {
  // Reading and decoding happen before the lock is taken, so a long decode does not hold up calls
  // on other streams.
  auto s = std::make_unique<Stream>();
  bool ok;
  if (memory) {
    ok = file && length > 0 && length <= 0x7FFFFFFF &&
         DecodeSound(static_cast<const uint8_t*>(file) + offset, static_cast<size_t>(length),
                     &s->sound);
  } else {
    const std::vector<uint8_t> bytes = ReadFileBytes(static_cast<const char*>(file), offset, length);
    ok = !bytes.empty() && DecodeSound(bytes.data(), bytes.size(), &s->sound);
  }
  // The limit is that of dwBufferLength, a 32-bit field.
  if (!ok || s->sound.pcm.size() > 0xFFFFFFFFu) return 0;
  std::lock_guard<std::mutex> g(g_lock);
  const DWORD handle = g_nextHandle++;
  // After handle 0xFFFFFFFF the counter wraps to 0, which is skipped.
  if (g_nextHandle == 0) g_nextHandle = 1;
  g_streams[handle] = std::move(s);
  return handle;
}

AUDIO_EXPORT BOOL WINAPI BASS_StreamFree(DWORD handle) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = g_streams.find(handle);
  if (it == g_streams.end()) return FALSE;
  Release(*it->second);
  g_streams.erase(it);
  return TRUE;
}

AUDIO_EXPORT BOOL WINAPI BASS_ChannelPlay(DWORD handle, BOOL restart) {
  std::lock_guard<std::mutex> g(g_lock);
  Stream* s = Find(handle);
  if (!s) return FALSE;
  // A paused stream has an open device, because BASS_ChannelPause refuses streams that are done,
  // so s->out can be used unchecked.
  if (s->paused && !restart) {
    s->paused = false;
    return waveOutRestart(s->out) == MMSYSERR_NOERROR;
  }
  if (!restart && !IsDone(*s)) return TRUE;  // playing already
  return StartFromBeginning(*s) ? TRUE : FALSE;
}

AUDIO_EXPORT BOOL WINAPI BASS_ChannelPause(DWORD handle) {
  std::lock_guard<std::mutex> g(g_lock);
  Stream* s = Find(handle);
  // Only a sound still playing can be paused; a second pause fails.
  if (!s || IsDone(*s) || s->paused) return FALSE;
  s->paused = true;
  return waveOutPause(s->out) == MMSYSERR_NOERROR;
}

AUDIO_EXPORT BOOL WINAPI BASS_ChannelStop(DWORD handle) {
  std::lock_guard<std::mutex> g(g_lock);
  Stream* s = Find(handle);
  if (!s) return FALSE;
  // The reset marks the buffer done, so the stream reads as stopped and the next play starts from
  // the beginning. Device and header are kept for it.
  if (s->out) waveOutReset(s->out);
  s->paused = false;
  return TRUE;
}

AUDIO_EXPORT DWORD WINAPI BASS_ChannelIsActive(DWORD handle) {
  std::lock_guard<std::mutex> g(g_lock);
  Stream* s = Find(handle);
  if (!s || IsDone(*s)) return kActiveStopped;
  return s->paused ? kActivePaused : kActivePlaying;
}

// Looked up by the MusicModule but never called: they answer with a failure.
AUDIO_EXPORT DWORD WINAPI BASS_SampleGetChannel(DWORD, BOOL) { return 0; }
AUDIO_EXPORT BOOL WINAPI BASS_ChannelGetInfo(DWORD, void*) { return FALSE; }
AUDIO_EXPORT DWORD WINAPI BASS_ChannelFlags(DWORD, DWORD, DWORD) { return DWORD(-1); }
AUDIO_EXPORT BOOL WINAPI BASS_ChannelSetAttribute(DWORD, DWORD, float) { return FALSE; }
AUDIO_EXPORT BOOL WINAPI BASS_ChannelGetAttribute(DWORD, DWORD, float*) { return FALSE; }
AUDIO_EXPORT BOOL WINAPI BASS_ChannelIsSliding(DWORD, DWORD) { return FALSE; }
AUDIO_EXPORT DWORD WINAPI BASS_ChannelGetData(DWORD, void*, DWORD) { return DWORD(-1); }
// Zero could be a real length, so failure is all bits set.
AUDIO_EXPORT unsigned long long WINAPI BASS_ChannelGetLength(DWORD, DWORD) { return ~0ull; }
AUDIO_EXPORT unsigned long long WINAPI BASS_ChannelGetPosition(DWORD, DWORD) { return ~0ull; }
AUDIO_EXPORT BOOL WINAPI BASS_ChannelSetPosition(DWORD, unsigned long long, DWORD) { return FALSE; }
AUDIO_EXPORT unsigned long long WINAPI BASS_ChannelSeconds2Bytes(DWORD, double) { return ~0ull; }
AUDIO_EXPORT double WINAPI BASS_ChannelBytes2Seconds(DWORD, unsigned long long) { return -1.0; }
AUDIO_EXPORT DWORD WINAPI BASS_SampleLoad(BOOL, const void*, unsigned long long, DWORD, DWORD, DWORD) {
  return 0;
}
AUDIO_EXPORT BOOL WINAPI BASS_SampleFree(DWORD) { return FALSE; }
