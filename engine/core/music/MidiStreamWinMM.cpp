// The MIDI stream device over WinMM: one stream on the MIDI mapper, one
// device header per player buffer, and the driver callback that hands
// returned buffers and position callbacks to the player.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstring>

#include "engine/core/music/MidiStreamDriver.h"
#include "engine/core/music/MidiStreamPlayer.h"
#include "engine/core/util/ModuleMessage.h"

namespace {
// Each player buffer keeps one header, picked by the low bit of its index, from Prepare through
// Out to Unprepare. The methods pass WinMM's result codes back unchanged.
class WinMmMidiDriver : public MidiStreamDriver {
 public:
  ~WinMmMidiDriver() override {
    player_ = nullptr;  // no more reports to a player that is going away
    if (!stream_) return;
    // Stop and reset make WinMM hand back the buffers it still holds. A header still in the queue
    // cannot be unprepared, so both calls come before the loop.
    midiStreamStop(stream_);
    midiOutReset(reinterpret_cast<HMIDIOUT>(stream_));
    for (MIDIHDR& h : headers_) {
      if (h.dwFlags & MHDR_PREPARED) midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(stream_), &h, sizeof h);
    }
    midiStreamClose(stream_);
  }

  uint32_t Open(uint32_t deviceId, MidiStreamPlayer* player) override {
    // Set before the stream exists, because the callback can run as soon as it does.
    player_ = player;
    UINT device = deviceId;
    // The array has no initialiser. Clearing it before stream_ can become non-null lets the
    // destructor trust the MHDR_PREPARED flag.
    std::memset(headers_, 0, sizeof headers_);
    return midiStreamOpen(&stream_, &device, 1, reinterpret_cast<DWORD_PTR>(&Callback),
                          reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
  }
  uint32_t SetTimeDivision(uint32_t division) override {
    MIDIPROPTIMEDIV prop;
    prop.cbStruct = sizeof prop;
    prop.dwTimeDiv = division;
    return midiStreamProperty(stream_, reinterpret_cast<LPBYTE>(&prop),
                              MIDIPROP_SET | MIDIPROP_TIMEDIV);
  }
  uint32_t Prepare(MidiBuffer& b) override {
    MIDIHDR& h = headers_[b.index & 1];
    // This also wipes the flags of an earlier use, so the header must be neither prepared nor
    // queued here. WinMM keeps the data pointer, so the buffer's bytes must stay in place until
    // Unprepare.
    std::memset(&h, 0, sizeof h);
    h.lpData = reinterpret_cast<LPSTR>(b.data.data());
    h.dwBufferLength = b.bufferLength;
    h.dwBytesRecorded = b.bytesRecorded;
    // Comes back with the header in Callback, which uses it to tell the player which buffer
    // returned.
    h.dwUser = b.index & 1;
    return midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(stream_), &h, sizeof h);
  }
  uint32_t Out(MidiBuffer& b) override {
    MIDIHDR& h = headers_[b.index & 1];
    // A refill can hold a different number of bytes than at Prepare, so the count is set again on
    // each call.
    h.dwBytesRecorded = b.bytesRecorded;
    return midiStreamOut(stream_, &h, sizeof h);
  }
  uint32_t Restart() override { return midiStreamRestart(stream_); }
  uint32_t Pause() override { return midiStreamPause(stream_); }
  uint32_t Stop() override { return midiStreamStop(stream_); }
  uint32_t Reset() override { return midiOutReset(reinterpret_cast<HMIDIOUT>(stream_)); }
  uint32_t Unprepare(MidiBuffer& b) override {
    MIDIHDR& h = headers_[b.index & 1];
    return midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(stream_), &h, sizeof h);
  }
  uint32_t Close() override {
    const uint32_t r = midiStreamClose(stream_);
    stream_ = nullptr;
    return r;
  }
  void PostToOwner(void* owner, MidiStreamPlayer* player, uint32_t lparam) override {
    HWND w = static_cast<HWND>(owner);
    // Posting does not wait for the window's thread. A null owner fails IsWindow and gets no
    // message.
    if (IsWindow(w)) PostMessageA(w, kMidiOwnerWindowMessage, reinterpret_cast<WPARAM>(player), lparam);
  }

 private:
  // Called by WinMM on its own thread, with the driver object as instance data. For both messages
  // handled here p1 is the buffer's header; others, such as open and close, are ignored.
  static void CALLBACK Callback(HMIDIOUT, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    auto* self = reinterpret_cast<WinMmMidiDriver*>(instance);
    MidiStreamPlayer* player = self ? self->player_.load() : nullptr;
    if (!player) return;
    const MIDIHDR* h = reinterpret_cast<const MIDIHDR*>(p1);
    switch (msg) {
      case MOM_DONE:
        if (h) player->OnDone(static_cast<uint32_t>(h->dwUser));
        break;
      case MOM_POSITIONCB:
        if (h) player->OnPositionCallback(static_cast<uint32_t>(h->dwUser), h->dwOffset);
        break;
      default:
        break;
    }
  }

  HMIDISTRM stream_ = nullptr;
  MIDIHDR headers_[2];
  std::atomic<MidiStreamPlayer*> player_{nullptr};
};
}  // namespace

std::unique_ptr<MidiStreamDriver> MakeSystemMidiDriver() { return std::make_unique<WinMmMidiDriver>(); }
