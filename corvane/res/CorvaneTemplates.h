#pragma once

#include "common/toolkit/DialogTemplate.h"

// Corvane's dialog layouts; their numbers and those of their controls are in
// corvane/res/CorvaneIds.h.
const DialogTemplate& CorvaneMainTemplate();  // IDD_CORVANE_DIALOG
const DialogTemplate& CorvaneAboutTemplate(); // IDD_ABOUTBOX
const DialogTemplate& CorvaneLogTemplate();   // IDD_DIALOG_LOG, the log output window
const DialogTemplate& CorvaneSiteTemplate();  // IDD_DIALOG_SITE, the site panel
const DialogTemplate& CorvaneInfoTemplate();  // IDD_DIALOG_INFO, the information dialog
