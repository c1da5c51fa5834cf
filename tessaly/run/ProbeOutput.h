#pragma once

#include "tessaly/mes/LibraryProbe.h"

#include <string>

// The probe's report for a person: the mismatches with the contract first, then the
// file, its dependencies, the convention and the 24 names, one fact a line.
std::string ProbeText(const LibraryProbeReport& report);

// The same as one JSON document (keys "library", "mismatches", "file",
// "dependencies", "loaded", "loadError", "convention", "exports").
std::string ProbeJson(const LibraryProbeReport& report);
