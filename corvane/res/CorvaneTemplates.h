#pragma once

#include "common/toolkit/DialogTemplate.h"

// Corvane's dialog layouts.
const DialogTemplate& CorvaneMainTemplate();  // 102
const DialogTemplate& CorvaneAboutTemplate(); // 100
const DialogTemplate& CorvaneLogTemplate();   // 131, the log output window
const DialogTemplate& CorvaneSiteTemplate();  // 130, the site panel
const DialogTemplate& CorvaneInfoTemplate();  // 134, the information dialog
