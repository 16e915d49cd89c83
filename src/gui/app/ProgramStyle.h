#pragma once

namespace odrik::gui {

// The program's look: the Fusion style with the project's own style sheet and palette. Called once,
// after the application object exists.
void ApplyProgramStyle();

}  // namespace odrik::gui
