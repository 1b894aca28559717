#pragma once

#include "films/TMessages.h"
#include "films/TOutput.h"
#include "os/TFile.h"

// What the tool is given by the process around it: where its output and
// its messages go, its standard input, the user's language and the year it
// is (for the years that no film has yet), and how many processors its
// work may take.
struct TToolEnvironment {
    TOutput& out;
    TOutput& err;
    os::FileHandle in;
    TLanguage language;
    int thisYear;
    // 1: all on the calling thread. More give the same bytes in the same
    // order, sooner.
    unsigned processors = 1;
};

enum TExitStatus : int {
    exitDone = 0,   // done; for check, a clean file
    exitFailed = 1, // failed, nothing changed; for check, problems found
    exitUsage = 2,  // a mistake on the command line
};
