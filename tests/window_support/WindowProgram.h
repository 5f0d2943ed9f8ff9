// The host window of a real-window test program: a fixed-size window with
// a caption at (40, 40), shown.
#pragma once

class CLumenvarWnd;

// Creates and shows the window with that client size; false (with a line
// on stderr naming the program) when it cannot be made.
bool OpenProgramWindow(CLumenvarWnd& window, const char* program, const char* title, int clientWidth,
                       int clientHeight);
