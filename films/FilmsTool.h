#pragma once

#include "films/TToolEnvironment.h"

#include <string>
#include <vector>

// videoteka-films with the arguments after the program's name.
int RunFilmsTool(const std::vector<std::u16string>& arguments, const TToolEnvironment& environment);

// The year it is now, by the system's clock, for the years no film has yet.
int ThisYear();
