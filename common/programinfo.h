#pragma once

// What every program answers on its command line besides its own options.

// The version every program reports with --version: the build's.
void setProgramVersion();

// True when the command line asks only for --help or --version: the answer is text, so it is
// given without a window and without needing a display.
bool asksOnlyForText(int argc, char *argv[]);
