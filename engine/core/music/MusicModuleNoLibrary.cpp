// Builds without a run-time audio library: sampled sound is silent.
#include "engine/core/music/MusicModuleLibrary.h"

std::unique_ptr<AudioLibraryLoader> MakeSystemAudioLoader() { return nullptr; }
