#include "gui/app/COdrikApp.h"

int main(int argc, char** argv) { return odrik::gui::COdrikApp().Run(argc, argv); }
