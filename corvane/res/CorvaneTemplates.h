#pragma once

#include "common/platform/DialogTemplate.h"

// Corvane's dialog layouts.
const DialogTemplate& CorvaneMainTemplate(); // 102
const DialogTemplate& CorvaneLogTemplate();  // 131, the log output window
