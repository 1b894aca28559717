// videoteka-films-sendto: the film tool for Explorer's Send to menu, a
// program without a console whose answer is a message box (SendTo.h).

#include "films/FilmsTool.h"
#include "films/SendTo.h"
#include "films/TToolEnvironment.h"
#include "os/MessageBox.h"
#include "os/Process.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::u16string> arguments = os::CommandLine(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    const TLanguage language = LanguageOf(os::UserLanguages());
    const TSentFiles sent = SendFiles(arguments, language, ThisYear(), os::ProcessorsAvailable());
    os::ShowMessageBox(TMessages(language).Say(TText::SendToCaption), sent.text,
                       sent.status != exitDone);
    return sent.status;
}
