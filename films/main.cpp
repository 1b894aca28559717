// videoteka-films: film files into CSV and back, and a check of a damaged
// one. See FilmsTool.h; this is only what the process gives it.

#include "films/FilmsTool.h"
#include "films/TOutput.h"
#include "os/Files.h"
#include "os/Process.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A reader that has gone (`| head`) fails the next write, which the
    // command tells as it tells a full disk, instead of ending the process
    // before it can say so or say where a repair put the bytes it cut.
    os::StartUp();
    // Ctrl-C while a file is written takes it back as any failure does.
    os::FailOnInterrupt();
    std::vector<std::u16string> arguments = os::CommandLine(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    TStreamOutput out(os::StandardOutput());
    TStreamOutput err(os::StandardError());
    const TToolEnvironment environment{out,
                                       err,
                                       os::StandardInput(),
                                       LanguageOf(os::UserLanguages()),
                                       ThisYear(),
                                       os::ProcessorsAvailable()};
    return RunFilmsTool(arguments, environment);
}
