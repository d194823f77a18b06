// The getting-started window belongs to the shell, but the commands of every part close it
// before they act, through the window's entry in the loaded forms.
#pragma once

namespace kalv::app {

// Closes the getting-started window if it is open; StartupHelpOpen becomes false.
void CloseGettingStartedWindow();

}  // namespace kalv::app
