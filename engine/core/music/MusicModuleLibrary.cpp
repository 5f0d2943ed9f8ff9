/*
 * Resolves the audio library's functions by name into a table of typed pointers. BindAudioLibrary
 * clears the caller's table, asks the loader for each listed name and offers the result to the
 * Bind calls, which store it only where the name matches. Complete then gives the answer, so one
 * missing required function makes the whole binding fail.
 */
#include "engine/core/music/MusicModuleLibrary.h"

#include <cstring>

const char* const kAudioLibraryNames[kAudioLibraryNameCount] = {
    "BASS_GetVersion",          "BASS_Init",
    "BASS_SampleGetChannel",    "BASS_StreamCreateFile",
    "BASS_StreamFree",          "BASS_ChannelGetInfo",
    "BASS_ChannelFlags",        "BASS_ChannelSetAttribute",
    "BASS_ChannelGetAttribute", "BASS_ChannelIsSliding",
    "BASS_ChannelGetData",      "BASS_ChannelPlay",
    "BASS_ChannelPause",        "BASS_ChannelStop",
    "BASS_ChannelIsActive",     "BASS_ChannelGetLength",
    "BASS_ChannelGetPosition",  "BASS_ChannelSetPosition",
    "BASS_ChannelSeconds2Bytes", "BASS_ChannelBytes2Seconds",
    "BASS_SetVolume",           "BASS_GetVolume",
    "BASS_Start",               "BASS_StreamCreateFile",
    "BASS_SampleLoad",          "BASS_SampleFree",
    "BASS_Stop",                "BASS_Free",
};

bool AudioLibraryApi::Complete() const {
  return init && start && getVolume && setVolume && streamCreateFile && streamFree &&
         channelPlay && channelPause && channelStop && channelIsActive && stop && free;
}

namespace {
template <typename Fn>
void Bind(Fn* out, const char* wanted, const char* name, void* fn) {
  // The cast takes its signature from the field, so the name is the only check that both belong
  // together.
  if (fn && std::strcmp(wanted, name) == 0) *out = reinterpret_cast<Fn>(fn);
}
}  // namespace

bool BindAudioLibrary(AudioLibraryLoader& loader, AudioLibraryApi* api) {
  *api = AudioLibraryApi{};
  for (const char* name : kAudioLibraryNames) {
    void* fn = loader.Find(name);
    // A listed name that matches no call here, such as BASS_GetVersion, is dropped, and its
    // absence does not affect the result.
    Bind(&api->init, "BASS_Init", name, fn);
    Bind(&api->start, "BASS_Start", name, fn);
    Bind(&api->getVolume, "BASS_GetVolume", name, fn);
    Bind(&api->setVolume, "BASS_SetVolume", name, fn);
    Bind(&api->streamCreateFile, "BASS_StreamCreateFile", name, fn);
    Bind(&api->streamFree, "BASS_StreamFree", name, fn);
    Bind(&api->channelPlay, "BASS_ChannelPlay", name, fn);
    Bind(&api->channelPause, "BASS_ChannelPause", name, fn);
    Bind(&api->channelStop, "BASS_ChannelStop", name, fn);
    Bind(&api->channelIsActive, "BASS_ChannelIsActive", name, fn);
    Bind(&api->stop, "BASS_Stop", name, fn);
    Bind(&api->free, "BASS_Free", name, fn);
  }
  // On false the table can still hold the pointers that were found.
  return api->Complete();
}
