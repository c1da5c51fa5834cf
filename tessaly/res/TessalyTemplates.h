#pragma once

#include "common/toolkit/DialogTemplate.h"

// Tessaly's dialog layouts.
const DialogTemplate& TessalyAboutTemplate();    // 100, the about box
const DialogTemplate& TessalyMainTemplate();     // 102, the main dialog
const DialogTemplate& TessalyLogTemplate();      // 103, the log output window
const DialogTemplate& TessalyAutoCtrlTemplate(); // 130, the automation task data dialog
