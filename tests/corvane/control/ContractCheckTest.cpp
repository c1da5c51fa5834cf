#include "corvane/control/probe/ContractCheck.h"
#include "tests/support/doubles/DescribedControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace probe;
using testing::HasSubstr;

namespace
{

Member& Find(ControlFacts& facts, const std::string& name)
{
    for (Member& member : facts.dispatch->members)
    {
        if (member.strName == name)
        {
            return member;
        }
    }
    return facts.events->members.front();
}

TEST(ContractCheckTest, AFaithfulControlMatchesEveryMemberInTheContractsOrder)
{
    const std::vector<Finding> findings = CompareWithContract(Faithful());
    std::vector<std::string> subjects;
    for (const Finding& finding : findings)
    {
        EXPECT_EQ(finding.status, FindingStatus::Match) << finding.strText;
        subjects.push_back(finding.strSubject);
    }
    EXPECT_EQ(subjects,
              (std::vector<std::string>{"StartServer", "StopServer", "Command", "SetMonitor",
                                        "Port", "DemoMode", "ServiceEvent"}));
    EXPECT_THAT(findings.front().strText,
                HasSubstr("StartServer (id 1): method StartServer(BSTR)"));
}

struct MismatchCase
{
    const char* name;
    std::function<void(ControlFacts&)> change;
    FindingStatus status;
    const char* subject;
    const char* text;
};

class ContractCheckMismatchTest : public testing::TestWithParam<MismatchCase>
{
};

TEST_P(ContractCheckMismatchTest, ListsTheDifferenceFirstAndNamesIt)
{
    const MismatchCase& c = GetParam();
    ControlFacts facts = Faithful();
    c.change(facts);
    const std::vector<Finding> findings = CompareWithContract(facts);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings.front().status, c.status);
    EXPECT_EQ(findings.front().strSubject, c.subject);
    EXPECT_THAT(findings.front().strText, HasSubstr(c.text));
    // Everything else still matches, after it.
    for (std::size_t i = 1; i < findings.size(); ++i)
    {
        EXPECT_EQ(findings[i].status, FindingStatus::Match) << findings[i].strText;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContractCheckMismatchTest,
    testing::Values(
        MismatchCase{"ParameterType",
                     [](ControlFacts& f) { Find(f, "StartServer").parameters = {"VARIANT"}; },
                     FindingStatus::Mismatch, "StartServer",
                     "StartServer (id 1): it takes (VARIANT), not (BSTR)"},
        MismatchCase{"ParameterCount",
                     [](ControlFacts& f) { Find(f, "Command").parameters.pop_back(); },
                     FindingStatus::Mismatch, "Command",
                     "it takes (BSTR, VARIANT), not (BSTR, VARIANT, VARIANT*)"},
        MismatchCase{"Result", [](ControlFacts& f) { Find(f, "StopServer").strResult = "void"; },
                     FindingStatus::Mismatch, "StopServer", "it gives void, not long"},
        MismatchCase{"OtherId", [](ControlFacts& f) { Find(f, "StopServer").id = 7; },
                     FindingStatus::Mismatch, "StopServer",
                     "StopServer has the id 7, not 2, the id Corvane calls"},
        MismatchCase{"Missing",
                     [](ControlFacts& f)
                     {
                         Member& member = Find(f, "SetMonitor");
                         member.id = 40;
                         member.strName = "Monitor";
                     },
                     FindingStatus::Mismatch, "SetMonitor", "has no member with this id or name"},
        MismatchCase{"Name", [](ControlFacts& f) { Find(f, "SetMonitor").strName = "Watch"; },
                     FindingStatus::Mismatch, "SetMonitor", "it is named Watch"},
        MismatchCase{"GetWherePutIsCalled",
                     [](ControlFacts& f) { Find(f, "Port").kind = MemberKind::PropertyGet; },
                     FindingStatus::Mismatch, "Port",
                     "the member with this id is the property get Port"},
        MismatchCase{"PropertyType",
                     [](ControlFacts& f) { Find(f, "DemoMode").parameters = {"long"}; },
                     FindingStatus::Mismatch, "DemoMode", "it takes long, not unsigned long"},
        MismatchCase{"EventParameters",
                     [](ControlFacts& f) { f.events->members.front().parameters.pop_back(); },
                     FindingStatus::Mismatch, "ServiceEvent",
                     "it takes (BSTR, VARIANT*, long*), not (BSTR, VARIANT*, long*, VARIANT*)"},
        MismatchCase{"NoConnectionPoint", [](ControlFacts& f) { f.strHostEvents.clear(); },
                     FindingStatus::Mismatch, "events", "would receive no ServiceEvent"},
        MismatchCase{"OtherConnectionPoint",
                     [](ControlFacts& f)
                     { f.strHostEvents = "{00000000-0000-0000-0000-000000000001}"; },
                     FindingStatus::Mismatch, "events",
                     "but the type information's event interface is {3ADDCC45"},
        MismatchCase{"NoDispatch",
                     [](ControlFacts& f) { f.interfaces = {"IConnectionPointContainer"}; },
                     FindingStatus::Mismatch, "IDispatch", "Corvane cannot call it"},
        MismatchCase{"NoEventDescription", [](ControlFacts& f) { f.events.reset(); },
                     FindingStatus::Unknown, "ServiceEvent", "names no event interface"}),
    [](const testing::TestParamInfo<MismatchCase>& info) { return info.param.name; });

TEST(ContractCheckTest, WithoutTypeInformationSaysSoAndComparesNoMember)
{
    ControlFacts facts = Faithful();
    facts.dispatch.reset();
    facts.events.reset();
    const std::vector<Finding> findings = CompareWithContract(facts);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings.front().status, FindingStatus::Unknown);
    EXPECT_THAT(findings.front().strText, HasSubstr("gives no type information"));
}

TEST(ContractCheckTest, SeveralMismatchesComeBeforeEveryMatch)
{
    ControlFacts facts = Faithful();
    Find(facts, "Command").parameters.clear();
    facts.events->members.front().strName = "Notify";
    const std::vector<Finding> findings = CompareWithContract(facts);
    ASSERT_GE(findings.size(), 3u);
    EXPECT_EQ(findings[0].strSubject, "Command");
    EXPECT_EQ(findings[1].strSubject, "ServiceEvent");
    EXPECT_EQ(findings[0].status, FindingStatus::Mismatch);
    EXPECT_EQ(findings[1].status, FindingStatus::Mismatch);
    EXPECT_EQ(findings[2].status, FindingStatus::Match);
}

TEST(ContractCheckTest, NothingIsComparedForAControlThatWasNotMade)
{
    ControlFacts facts = Faithful();
    facts.bCreated = false;
    EXPECT_TRUE(CompareWithContract(facts).empty());
}

} // namespace
