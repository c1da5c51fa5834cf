// tessaly-run --probe against libraries as a maker's may be: the simulator's in
// stdcall, stdcall with decorated names, and one that imports an absent library.
#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/tessaly/run/ProbeRun.h"

namespace
{

// A suite apart from ProbeTest with the same check. Its expectations are written for Windows
// alone, so they name the convention outright and do not ask kConventionsDiffer.
class ProbeWindowsTest : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ProbeWindowsTest, ReportsTheLibraryAndItsMismatchesFirst)
{
    // Runs the probe twice for each case, as JSON and as text, and both runs must give the case's
    // exit code.
    ExpectProbe(GetParam());
}

// The convention is told in two ways here: plain names need the stack pointer measured, while a
// decorated name gives it away. Stdcall decoration ends in the bytes of the arguments, so
// VX_StartService@0 takes none and VX_GetResult@8 takes eight; the cdecl name has the underscore
// but no such ending. The exports are looked up by their plain name, and exportedAs must show the
// decorated one. ImportsAnAbsentLibrary cannot be loaded, so its convention stays unknown, yet its
// exports and dependencies must still be listed. Its two mismatches must come in this order.
INSTANTIATE_TEST_SUITE_P(
    , ProbeWindowsTest,
    testing::Values(ProbeCase{"SimulatorStdcall",
                              SIM_STDCALL_DIR,
                              0,
                              "stdcall",
                              "stack pointer",
                              {},
                              "VX_SetMsgHandle",
                              "VX_SetMsgHandle",
                              ORVANTA_VERSION ".0",
                              ""},
                    ProbeCase{"StdcallPlainNames",
                              BRENLOW_STDCALL_DIR,
                              0,
                              "stdcall",
                              "stack pointer",
                              {},
                              "VX_CreateProject",
                              "VX_CreateProject",
                              "",
                              ""},
                    ProbeCase{"StdcallDecoratedNames",
                              BRENLOW_STDCALL_DECORATED_DIR,
                              0,
                              "stdcall",
                              "decorated name VX_StartService@0",
                              {},
                              "VX_GetResult",
                              "VX_GetResult@8",
                              "",
                              ""},
                    ProbeCase{"StdcallUnderscoreNames",
                              BRENLOW_STDCALL_UNDERSCORE_DIR,
                              0,
                              "stdcall",
                              "decorated name _VX_StartService@0",
                              {},
                              "VX_GetResult",
                              "_VX_GetResult@8",
                              "",
                              ""},
                    ProbeCase{"CdeclUnderscoreNames",
                              BRENLOW_CDECL_UNDERSCORE_DIR,
                              0,
                              "cdecl",
                              "decorated name _VX_StartService",
                              {},
                              "VX_GetResult",
                              "_VX_GetResult",
                              "",
                              ""},
                    ProbeCase{"ImportsAnAbsentLibrary",
                              BRENLOW_IMPORTS_ABSENT_DIR,
                              1,
                              "unknown",
                              "neither",
                              {"cannot be loaded (error code 126, missing: absent.dll)",
                               "needs absent.dll"},
                              "VX_StartService",
                              "VX_StartService",
                              "",
                              "absent.dll"}),
    ProbeCaseName);

} // namespace
