#pragma once

#include "common/toolkit/DialogTemplate.h"

// Tessaly's dialog layouts; their numbers are in tessaly/res/TessalyIds.h.
const DialogTemplate& TessalyAboutTemplate(); // IDD_ABOUTBOX, the about box
const DialogTemplate& TessalyMainTemplate();  // IDD_TESSALY_DIALOG, the main dialog
const DialogTemplate& TessalyLogTemplate();   // IDD_DIALOG_LOG, the log output window
const DialogTemplate&
TessalyAutoCtrlTemplate(); // IDD_DIALOG_AUTO_CTRL, the automation task data dialog
