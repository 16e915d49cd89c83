#include <cstdio>
#include <cstring>

#include "gui/app/COdrikApp.h"

int main(int argc, char** argv) {
    // Answered before Qt starts: no display is needed to ask which version is installed.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("odrik %s\n", ODRIK_VERSION);
        return 0;
    }
    return odrik::gui::COdrikApp().Run(argc, argv);
}
