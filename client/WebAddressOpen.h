// The client's one way of opening a web address in the user's browser:
// the browser program first ("iexplore" with the address as one quoted
// argument), then the shell's "open" of the address. Only "http://" and
// "https://" addresses are opened; a quote inside one is written "%22",
// so the address stays one argument.
//
// Win32 only.
#pragma once

// False (logged) when the address is not opened.
bool ShellOpenWebAddress(const char* address);
