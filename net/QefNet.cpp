/*
 * Win32 helpers that stand on their own: filling socket addresses, numbering connections, asking
 * how long a socket has been connected and registering a window class. The id counter is the only
 * state kept between calls. Winsock must be started before host names are looked up.
 */
#include "net/QefNet.h"

#include <mswsock.h>

#include <cstdio>
#include <cstring>

#include "net/QefUtil.h"

const char kQefSocketWindowClass[] = "Qef Socket Window";

namespace {
volatile LONG g_connectionIds = 0;
}

bool QefResolveAddress(const char* host, int port, sockaddr_in* address) {
  std::memset(address, 0, sizeof(*address));
  address->sin_family = AF_INET;
  address->sin_port = htons(u_short(port));
  const char* h = host ? host : "";
  if (_stricmp(h, "") == 0) {
    address->sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  if (std::strlen(h) > 127) {
    WSASetLastError(WSAEINVAL);
    return false;
  }
  const unsigned long dotted = inet_addr(h);
  // inet_addr already answers in network order, so the value is stored unswapped; text that is not
  // an address goes on to the name look-up.
  if (dotted != INADDR_NONE) {
    address->sin_addr.s_addr = dotted;
    return true;
  }
  hostent* found = gethostbyname(h);
  if (!found || found->h_addrtype != AF_INET || !found->h_addr_list[0]) {
    WSASetLastError(WSAEINVAL);
    return false;
  }
  std::memcpy(&address->sin_addr, found->h_addr_list[0],
              sizeof(address->sin_addr));
  return true;
}

int32_t QefNextConnectionId() {
  return int32_t(InterlockedIncrement(&g_connectionIds));
}

std::string QefMakePeerKey(const char* host, int port) {
  char text[160];
  // A 127-character host, the colon and a number of at most 11 characters make 139, within the 160
  // bytes; longer text is cut.
  std::snprintf(text, sizeof(text), "%s:%d", host ? host : "", port);
  return text;
}

int32_t QefGetConnectTime(SOCKET socket) {
  if (socket == INVALID_SOCKET || socket == 0) return -1;
  uint32_t flags = 0;
  // The 1 given without a query makes QefIsSocketConnected answer true.
  if (!QefGetWindowsVersion(&flags) || flags < 0x10) return 1;
  DWORD seconds = 0;
  int size = sizeof(seconds);
  if (getsockopt(socket, SOL_SOCKET, SO_CONNECT_TIME,
                 reinterpret_cast<char*>(&seconds), &size) != 0)
    return -1;
  // Windows reports 0xFFFFFFFF for a socket that is not connected.
  return seconds == 0xFFFFFFFFu ? -1 : int32_t(seconds);
}

bool QefIsSocketConnected(SOCKET socket) {
  return QefGetConnectTime(socket) != -1;
}

bool QefRegisterSocketWindowClass() {
  WNDCLASSA wc = {};
  wc.style = 0;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kQefSocketWindowClass;
  return RegisterClassA(&wc) != 0;
}

void QefUnregisterSocketWindowClass() {
  UnregisterClassA(kQefSocketWindowClass, GetModuleHandleA(nullptr));
}
