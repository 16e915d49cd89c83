#pragma once

namespace odrik::gui {

// The application: loads the translation catalogue, takes the machine-wide single-instance lock,
// opens the main window and ends when it closes. Returns the process's exit status.
class COdrikApp {
public:
    int Run(int argc, char** argv);
};

}  // namespace odrik::gui
