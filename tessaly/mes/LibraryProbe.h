#pragma once

#include <optional>
#include <string>
#include <vector>

// What the MES library in a server folder is, found without starting anything on
// the server: for a line PC whose library is not the one the program was tried
// with. The library is loaded, asked one harmless question where its names do not
// tell its convention (VX_GetResult into a buffer of its own), and released.
struct LibraryProbeReport
{
    struct Export
    {
        std::string name;       // "VX_StartService"
        std::string exportedAs; // the name found: plain or decorated; empty: missing
    };
    struct Dependency
    {
        std::string name;
        bool found;
    };

    std::string path;
    bool fileFound = false;
    // From the file itself (a Windows library); empty where it cannot be read.
    std::string machine;
    bool machineIsX86 = false;
    std::optional<std::string> fileVersion; // nullopt: no version resource
    std::string fileNote;                   // why machine and version are not known
    // nullopt: this platform cannot tell without loading.
    std::optional<std::vector<Dependency>> dependencies;
    bool loaded = false;
    std::string loadError;
    std::vector<Export> exports;
    // "cdecl", "stdcall", "single" (one convention on this platform) or "unknown".
    std::string convention;
    std::string conventionSource; // how it was told
    // Where the library departs from what the program requires, most serious first.
    std::vector<std::string> mismatches;
};

LibraryProbeReport ProbeLibrary(const std::string& serverFolder);
