// corvane-run --probe under Wine, against the simulator's stand-in registered by
// the control fixture; NotRegistered runs after the fixture has removed it.
#include "tests/corvane/run/ProbeRun.h"

#include <gmock/gmock.h>

namespace
{

using testing::HasSubstr;

TEST(CorvaneRunProbeTest, TheStandInMatchesEverythingCorvaneCalls)
{
    const ProbeRun probe = RunJsonProbe();
    const Json::Value& document = probe.document;
    EXPECT_EQ(probe.exitCode, 0) << document.toStyledString();
    EXPECT_EQ(document["exitCode"].asInt(), 0);
    ASSERT_EQ(document["findings"].size(), 7u) << document.toStyledString();
    for (const Json::Value& finding : document["findings"])
    {
        EXPECT_EQ(finding["status"].asString(), "match") << finding["text"].asString();
    }
    EXPECT_EQ(document["registration"]["threadingModel"].asString(), "Apartment");
    EXPECT_THAT(document["registration"]["inprocServer"]["path"].asString(),
                HasSubstr("orvanta-control.dll"));
    EXPECT_TRUE(document["licensing"]["licensed"].asBool());
    EXPECT_TRUE(document["licensing"]["licenceVerified"].asBool());
    EXPECT_TRUE(document["object"]["typeSources"][0]["gives"].asBool());
    EXPECT_EQ(document["object"]["events"]["members"][0]["name"].asString(), "ServiceEvent");
}

TEST(CorvaneRunProbeTest, TheTextStartsWithItsVerdictAndComparison)
{
    CRunProcess run(CORVANE_RUN);
    EXPECT_EQ(run.Run({"--probe"}), 0);
    const std::vector<std::string> lines = run.OutLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(lines[0], HasSubstr("Nothing the control tells differs from what Corvane calls."));
    EXPECT_EQ(lines[1], "Compared with what Corvane calls:");
    EXPECT_THAT(lines[2], HasSubstr("match: StartServer (id 1)"));
}

TEST(CorvaneRunProbeTest, NotRegistered)
{
    CRunProcess run(CORVANE_RUN);
    EXPECT_EQ(run.Run({"--probe"}), 3);
    EXPECT_THAT(run.Out().toStdString(), HasSubstr("The class is not registered on this machine"));
    const ProbeRun probe = RunJsonProbe();
    EXPECT_EQ(probe.exitCode, 3);
    EXPECT_FALSE(probe.document["registration"]["registered"].asBool());
}

} // namespace
