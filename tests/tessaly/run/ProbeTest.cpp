// tessaly-run --probe against the simulator's library and recording libraries that
// lack a name or are no library at all.
#include "common/platform/ForeignCall.h"
#include "tests/support/doubles/MesLibraryFile.h"
#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/tessaly/run/ProbeRun.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

// Holds no state of its own: each instance is one ProbeCase, and ExpectProbe does all the
// checking, so another library to probe needs only another entry in the list below.
class ProbeTest : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(ProbeTest, ReportsTheLibraryAndItsMismatchesFirst)
{
    // A failed ASSERT inside ExpectProbe returns from that function only. Nothing follows the call
    // here, so the test still ends at that point.
    ExpectProbe(GetParam());
}

// Where the platform has one convention the probe says so instead of measuring.
const std::string kSimConvention = kConventionsDiffer ? "cdecl" : "single";
const std::string kSimConventionHow = kConventionsDiffer ? "stack pointer" : "single convention";

// The folder is static so that it outlives the call: a local QTemporaryDir would delete it on
// return, and the case would probe a path that no longer exists.
std::string EmptyFolder()
{
    static const QTemporaryDir dir;
    return dir.path().toStdString();
}

// Puts a text file where the library is looked for, so this case gets past "no library file" and
// fails at loading instead. The QFile closes on return, which writes its content out before the
// probe's process reads it.
std::string TextLibraryFolder()
{
    static const QTemporaryDir dir;
    QFile file(MesLibraryIn(dir.path()));
    if (file.open(QIODevice::WriteOnly))
    {
        file.write("this is not a shared library\n");
    }
    return dir.path().toStdString();
}

// The number of mismatches must match exactly, in order, while each text need only contain the
// given part. An empty export name or absent dependency skips its check, but an empty exportedAs
// or version is compared: WithoutLastExport passes only if the probe gives no exported name for
// VX_LoadTaskDataToAutomatic.
INSTANTIATE_TEST_SUITE_P(
    , ProbeTest,
    testing::Values(ProbeCase{"Simulator",
                              SIM_SERVER_DIR,
                              0,
                              kSimConvention,
                              kSimConventionHow,
                              {},
                              "VX_GetResult",
                              "VX_GetResult",
                              kConventionsDiffer ? ORVANTA_VERSION ".0" : "",
                              ""},
                    ProbeCase{"WithoutLastExport",
                              kBrenlowNoAutomaticFolder,
                              1,
                              kSimConvention,
                              kSimConventionHow,
                              {"VX_LoadTaskDataToAutomatic is not exported."},
                              "VX_LoadTaskDataToAutomatic",
                              "",
                              "",
                              ""},
                    ProbeCase{"NoLibrary",
                              EmptyFolder(),
                              1,
                              "unknown",
                              "no library",
                              {"There is no library file"},
                              "",
                              "",
                              "",
                              ""},
                    ProbeCase{"TextFile", TextLibraryFolder(), 1,
                              kConventionsDiffer ? "unknown" : "single",
                              kConventionsDiffer ? "neither" : "single",
                              kConventionsDiffer ? std::vector<std::string>{"cannot be loaded",
                                                                            "no Windows library"}
                                                 : std::vector<std::string>{"cannot be loaded"},
                              "", "", "", ""}),
    ProbeCaseName);

} // namespace
