// What corvane-run --probe prints and ends with, for described controls.
#include "corvane/run/ProbeReport.h"
#include "tests/support/doubles/DescribedControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace probe;
using testing::HasSubstr;
using testing::Not;

namespace
{

ProbeReport Report(const ControlFacts& facts)
{
    return ProbeReport{facts, CompareWithContract(facts)};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

Json::Value Document(const ProbeReport& report)
{
    const std::string text = ProbeJson(report);
    Json::Value document;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &document, &errors))
        << errors;
    return document;
}

TEST(ProbeReportTest, AMismatchComesFirstInTheTextAndTheDocument)
{
    ControlFacts facts = Faithful();
    facts.threadingModel = "Both";
    facts.dispatch->members[2].parameters.pop_back(); // Command
    const ProbeReport report = Report(facts);
    EXPECT_EQ(ProbeExitCode(report), 1);

    const std::vector<std::string> lines = Lines(ProbeText(report));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr("1 point differs from what Corvane calls"));
    EXPECT_EQ(lines[1], "Compared with what Corvane calls:");
    EXPECT_THAT(lines[2], HasSubstr("mismatch: Command (id 3): it takes (BSTR, VARIANT)"));
    EXPECT_THAT(lines[3], HasSubstr("match: StartServer (id 1)"));

    const Json::Value document = Document(report);
    EXPECT_EQ(document["exitCode"].asInt(), 1);
    EXPECT_EQ(document["findings"][0]["status"].asString(), "mismatch");
    EXPECT_EQ(document["findings"][0]["subject"].asString(), "Command");
    EXPECT_EQ(document["object"]["dispatch"]["members"][2]["parameters"].size(), 2u);
}

TEST(ProbeReportTest, AFaithfulControlEndsWithZero)
{
    const ProbeReport report = Report(Faithful());
    EXPECT_EQ(ProbeExitCode(report), 0);
    EXPECT_THAT(ProbeText(report), HasSubstr("Nothing the control tells differs"));
    EXPECT_EQ(Document(report)["findings"].size(), 7u);
}

TEST(ProbeReportTest, WithoutTypeInformationTheVerdictSaysSo)
{
    ControlFacts facts = Faithful();
    facts.dispatch.reset();
    facts.events.reset();
    const ProbeReport report = Report(facts);
    EXPECT_EQ(ProbeExitCode(report), 0);
    EXPECT_THAT(ProbeText(report), HasSubstr("The control gives no type information"));
    EXPECT_TRUE(Document(report)["object"]["dispatch"].isNull());
}

TEST(ProbeReportTest, ALicensedClassWithoutItsLicenceEndsWithThree)
{
    ControlFacts facts = Faithful();
    facts.bCreated = false;
    facts.licensing = Licensing{false, true};
    facts.strNotCreated = "the class is licensed and this machine holds no licence for it";
    const ProbeReport report = Report(facts);
    EXPECT_EQ(ProbeExitCode(report), 3);
    const std::string text = ProbeText(report);
    EXPECT_THAT(text, HasSubstr("no object could be made: the class is licensed"));
    EXPECT_THAT(text, HasSubstr("licence verified: no, a run-time key available: yes"));
    EXPECT_THAT(text, Not(HasSubstr("Compared with")));
    const Json::Value document = Document(report);
    EXPECT_TRUE(document["licensing"]["licensed"].asBool());
    EXPECT_TRUE(document["licensing"]["runtimeKeyAvailable"].asBool());
    EXPECT_FALSE(document["object"]["created"].asBool());
}

TEST(ProbeReportTest, EachOutcomeHasItsExitCode)
{
    const struct
    {
        const char* name;
        bool bCom;
        bool bRegistered;
        int exitCode;
        const char* verdict;
    } cases[] = {
        {"NoCom", false, false, 4, "There is no service control to probe on this platform"},
        {"NotRegistered", true, false, 3, "The class is not registered on this machine"},
    };
    for (const auto& c : cases)
    {
        ControlFacts facts;
        facts.strClassId = "{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}";
        facts.bPlatformHasCom = c.bCom;
        facts.bRegistered = c.bRegistered;
        const ProbeReport report = Report(facts);
        EXPECT_EQ(ProbeExitCode(report), c.exitCode) << c.name;
        const std::vector<std::string> lines = Lines(ProbeText(report));
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_THAT(lines[0], HasSubstr(c.verdict)) << c.name;
        EXPECT_EQ(Document(report)["exitCode"].asInt(), c.exitCode) << c.name;
    }
}

} // namespace
