/*
 * Starts each window program as a child process with one option and checks its exit status, exit
 * code and standard output. One test body serves all cases; the table at the end pairs each
 * program and option with a text that the output must contain.
 */
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

// The window programs answer --help and --version without a window: they are run
// with no display and no platform named, where opening one would fail.
namespace
{

using testing::HasSubstr;

struct InfoCase
{
    const char* name;
    const char* program;
    const char* option;
    const char* text; // on standard output
};

class InfoOptionsTest : public testing::TestWithParam<InfoCase>
{
};

TEST_P(InfoOptionsTest, PrintsAndEndsWithZero)
{
    const InfoCase& c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A display or platform inherited from the test machine would let a window open unnoticed.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    {
        environment.remove(name);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(c.program, {c.option});
    // False both when the program cannot be started and when it still runs after 20 seconds, as it
    // would with a window open.
    ASSERT_TRUE(process.waitForFinished(20000));
    const std::string out = process.readAllStandardOutput().toStdString();
    // The exit code means something only after a normal exit, so the status is checked too.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_THAT(out, HasSubstr(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InfoOptionsTest,
    testing::Values(InfoCase{"TessalyHelp", TESSALY, "--help", "Usage: tessaly"},
                    InfoCase{"TessalyVersion", TESSALY, "--version", "tessaly " ORVANTA_VERSION},
                    InfoCase{"CorvaneHelp", CORVANE, "--help", "Usage: corvane"},
                    InfoCase{"CorvaneVersion", CORVANE, "--version", "corvane " ORVANTA_VERSION}),
    [](const testing::TestParamInfo<InfoCase>& info) { return info.param.name; });

} // namespace
