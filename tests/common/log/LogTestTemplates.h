#pragma once

#include "common/toolkit/DialogTemplate.h"

// The two programs' log window templates, as tests and benchmarks need them
// (the programs keep their own in their res folders).
DialogTemplate TessalyLogTestTemplate();
DialogTemplate CorvaneLogTestTemplate();
