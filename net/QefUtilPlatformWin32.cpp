// The library's system services over Win32: the module file name, the
// local time, appending files, FindFirstFile, UuidCreate and the version
// records (with the registry's product type on systems without the
// extended record).
#include <windows.h>
#include <rpc.h>

#include <cstdio>
#include <cstring>

#include "net/QefUtilPlatform.h"

namespace {

class Win32Platform : public QefPlatform {
 public:
  bool ModulePath(std::string* path) override {
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // A path that does not fit makes the call return the size passed in, MAX_PATH, so that count
    // means a cut path and is refused like 0.
    if (n == 0 || n >= MAX_PATH) return false;
    path->assign(buffer, n);
    return true;
  }

  QefLocalTime Now() override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    QefLocalTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    return t;
  }

  bool FindEntry(const char* path, bool* isDirectory) override {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path, &data);
    // When nothing is found *isDirectory stays untouched. The search handle has served once the
    // first entry is in data, which stays valid after FindClose.
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    *isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
  }

  bool UniqueIdBytes(uint8_t out[16]) override {
    UUID id;
    // An id unique only on this machine (RPC_S_UUID_LOCAL_ONLY) is still taken; just the
    // no-address result counts as failure.
    if (UuidCreate(&id) == RPC_S_UUID_NO_ADDRESS) return false;
    std::memcpy(out, &id, 16);
    return true;
  }

  bool ReadOsVersion(QefOsVersion* version) override {
    OSVERSIONINFOEXA ex{};
    ex.dwOSVersionInfoSize = sizeof(ex);
    bool extended = GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)) != 0;
    if (!extended) {
      // The size field tells the system which record is meant. The shorter record is the front
      // part of the longer one, so the cast and the fields read below hold for both.
      ex = OSVERSIONINFOEXA{};
      ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
      if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex))) return false;
    }
    version->platformId = ex.dwPlatformId;
    version->major = ex.dwMajorVersion;
    version->minor = ex.dwMinorVersion;
    version->extended = extended;
    version->productType = extended ? ex.wProductType : 0;
    if (!extended && ex.dwPlatformId == VER_PLATFORM_WIN32_NT) {
      HKEY key;
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                        "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                        KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        char text[80] = {};
        // One byte is held back so that the text keeps a zero behind it even when the registry
        // value was stored without one.
        DWORD size = sizeof(text) - 1;
        DWORD type = 0;
        if (RegQueryValueExA(key, "ProductType", nullptr, &type,
                             reinterpret_cast<BYTE*>(text), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
          version->registryProductType.assign(text, strnlen(text, sizeof(text)));
        }
        RegCloseKey(key);
      }
    }
    // A product type that cannot be read is no failure: its text just stays as it was.
    return true;
  }

  char Separator() const override { return '\\'; }
};

}  // namespace

QefPlatform& QefSystemPlatform() {
  static Win32Platform platform;
  return platform;
}
