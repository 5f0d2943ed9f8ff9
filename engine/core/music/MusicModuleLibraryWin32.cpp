// The audio library of the Windows build: kAudioLibraryFile from the
// program's directory, loaded by its full path so no other copy is taken.
#include <windows.h>

#include <string>

#include "engine/core/util/FileUtil.h"
#include "engine/core/music/MusicModuleLibrary.h"

namespace {
class Win32AudioLoader : public AudioLibraryLoader {
 public:
  ~Win32AudioLoader() override { Unload(); }
  bool Load() override {
    if (module_) return true;
    if (!AppFileExists(kAudioLibraryFile)) return false;
    module_ = LoadLibraryA(AppPath(kAudioLibraryFile).c_str());
    return module_ != nullptr;
  }
  void* Find(const char* name) override {
    return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
  }
  void Unload() override {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }

 private:
  HMODULE module_ = nullptr;
};
}  // namespace

std::unique_ptr<AudioLibraryLoader> MakeSystemAudioLoader() {
  return std::make_unique<Win32AudioLoader>();
}
