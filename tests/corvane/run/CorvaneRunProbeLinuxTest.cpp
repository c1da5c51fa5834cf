// corvane-run --probe on Linux, where Corvane hosts no control.
#include "tests/corvane/run/ProbeRun.h"

#include <gmock/gmock.h>

namespace
{

using testing::HasSubstr;

TEST(CorvaneRunProbeTest, SaysThereIsNoServiceControlOnThisPlatform)
{
    CRunProcess run(CORVANE_RUN);
    EXPECT_EQ(run.Run({"--probe"}), 4);
    EXPECT_THAT(run.Out().toStdString(),
                HasSubstr("There is no service control to probe on this platform"));
    EXPECT_TRUE(run.Err().empty()) << run.Err();
}

TEST(CorvaneRunProbeTest, TheJsonDocumentSaysSoToo)
{
    const ProbeRun probe = RunJsonProbe();
    EXPECT_EQ(probe.exitCode, 4);
    EXPECT_EQ(probe.document["exitCode"].asInt(), 4);
    EXPECT_FALSE(probe.document["platformHasCom"].asBool());
    EXPECT_EQ(probe.document["classId"].asString(), "{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}");
    EXPECT_TRUE(probe.document["findings"].isArray() && probe.document["findings"].empty());
}

} // namespace
