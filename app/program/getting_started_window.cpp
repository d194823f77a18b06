/*
 * Closes the getting-started window through its entry in the loaded forms and clears its open
 * flag.
 */
#include "program/getting_started_window.h"

#include "program/commands.h"
#include "program/globals.h"

namespace kalv::app {

void CloseGettingStartedWindow() {
    if (!loadedForm(Form::frmStartupHelp)) return;
    unloadForm(Form::frmStartupHelp);
    globals().StartupHelpOpen = false;
}

}  // namespace kalv::app
