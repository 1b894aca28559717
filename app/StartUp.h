#pragma once

// The program's start-up, shared with the window probe that must start the
// window exactly as the program does.

// Before the application object is made: the system services, the code page
// film records are decoded with as it is now, and the font engine, which Qt
// reads only when the application is made.
void PrepareProcess();

// Right after: the name failure boxes are captioned with, taken from the
// program file, and the window's font.
void PrepareApplication();
