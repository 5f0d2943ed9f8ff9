// Win32 helpers of the packet transport: address resolution, connection
// ids, peer keys, the connect-time query and the socket window class.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <string>

// Messages of the transport.
constexpr UINT WM_PACKET_RECEIVED = WM_USER + 1001;  // wParam head, lParam body
constexpr UINT WM_QEF_SOCKET = WM_USER + 10001;      // WSAAsyncSelect notice
constexpr UINT WM_QEF_WAKE = WM_USER + 10002;        // socket thread wake-up

// Class of the socket thread's hidden window.
extern const char kQefSocketWindowClass[];  // "Qef Socket Window"

// IPv4 address of host and port (network order) into *address. Host ""
// (without regard to case) gives the any-address; else a dotted quad, else
// the first address of a host-name look-up (names up to 127 characters).
// False with WSAEINVAL as the last socket error when nothing resolves.
bool QefResolveAddress(const char* host, int port, sockaddr_in* address);

// The next process-wide connection id (interlocked; the first is 1).
int32_t QefNextConnectionId();

// "%s:%d" of host (empty when null) and port.
std::string QefMakePeerKey(const char* host, int port);

// Seconds the socket has been connected: -1 for no socket or one that is
// not connected (or when the option cannot be read), 1 on systems older
// than the NT family.
int32_t QefGetConnectTime(SOCKET socket);
bool QefIsSocketConnected(SOCKET socket);

// Registers and unregisters "Qef Socket Window" (default window procedure,
// arrow cursor, COLOR_WINDOW + 1 background).
bool QefRegisterSocketWindowClass();
void QefUnregisterSocketWindowClass();
