// The COM host against a stand-in control told to misbehave in one way at a time,
// and against no registered control at all.

#include "corvane/control/Vxsvc.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/scripted_server/ServerScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace
{

using testing::HasSubstr;

// Aims one fault of the stand-in at the controls this process makes from now on.
class CAimedFault
{
public:
    explicit CAimedFault(const char* pszFault)
    {
        SetEnvironmentVariableA("ORVANTA_CONTROL_FAULT", pszFault);
    }
    ~CAimedFault() { SetEnvironmentVariableA("ORVANTA_CONTROL_FAULT", nullptr); }

    CAimedFault(const CAimedFault&) = delete;
    CAimedFault& operator=(const CAimedFault&) = delete;
};

// One control made under a fault, its reports collected.
struct CReportedControl
{
    explicit CReportedControl(const char* pszFault) : fault(pszFault)
    {
        svc.SetFailureReport([this](const std::string& text) { reports.push_back(text); });
        svc.SetTimeouts({3000, 5000, 3000});
        svc.Create(ControlPlace{});
    }

    CAimedFault fault;
    CVxsvc svc;
    CVxsvcDriver driver{svc};
    std::vector<std::string> reports;
};

std::string Reports(const std::vector<std::string>& reports)
{
    std::string text;
    for (const std::string& report : reports)
    {
        text += report + "\n";
    }
    return text;
}

// A control that cannot be used says what it refused, once, and every start fails
// with that reason; one that lacks only an interface it can do without still works.
TEST(ComHostTest, AControlThatRefusesAnInterfaceIsReportedOrDoneWithout)
{
    struct Case
    {
        const char* fault;
        const char* reason; // null: the control works
    };
    const Case cases[] = {
        {"refuse IDispatch", "服务控件不提供IDispatch接口"},
        {"refuse IConnectionPointContainer", "服务控件不提供IConnectionPointContainer接口"},
        {"refuse IOleObject", nullptr},
        {"refuse IPersistStreamInit", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        CReportedControl control(c.fault);
        const std::int32_t started =
            control.driver.Start(ORVANTA_SIM_PATH, CServerScript::FreePort(), 1);
        if (c.reason == nullptr)
        {
            EXPECT_EQ(started, 0) << control.svc.LastStartError();
            EXPECT_TRUE(control.reports.empty()) << Reports(control.reports);
            std::vector<std::uint8_t> reply;
            EXPECT_GT(control.driver.Command("SiteScanAndConnect", nullptr, &reply), 0);
            EXPECT_EQ(control.driver.Stop(), 0);
            continue;
        }
        EXPECT_EQ(started, -1);
        EXPECT_THAT(control.svc.LastStartError(), HasSubstr(c.reason));
        ASSERT_EQ(control.reports.size(), 1u) << Reports(control.reports);
        EXPECT_EQ(control.reports[0], control.svc.LastStartError());
        EXPECT_FALSE(control.svc.IsConnected());
        EXPECT_EQ(control.svc.ServerProcessId(), 0);
    }
}

// What the stand-in says for an aimed exception, in the log's punctuation.
constexpr const char* kRaised =
    "The simulator's service control failed: the stand-in was told to fail in this call。";

// An exception inside a call gives -1 and a report naming the call and what the
// control said; the control goes on answering the calls that follow.
TEST(ComHostTest, ACallThatRaisesAnExceptionIsReportedByName)
{
    {
        CReportedControl control("raise StartServer");
        EXPECT_EQ(control.driver.Start(ORVANTA_SIM_PATH, CServerScript::FreePort(), 1), -1);
        ASSERT_EQ(control.reports.size(), 1u) << Reports(control.reports);
        EXPECT_EQ(control.reports[0],
                  std::string("服务控件的StartServer调用引发了异常：") + kRaised);
    }
    {
        CReportedControl control("raise Command");
        ASSERT_EQ(control.driver.Start(ORVANTA_SIM_PATH, CServerScript::FreePort(), 1), 0);
        std::vector<std::uint8_t> reply{0xEE};
        EXPECT_EQ(control.driver.Command("SiteScanAndConnect", nullptr, &reply), -1);
        EXPECT_TRUE(reply.empty());
        ASSERT_EQ(control.reports.size(), 1u) << Reports(control.reports);
        EXPECT_EQ(control.reports[0],
                  std::string("服务控件的SiteScanAndConnect调用引发了异常：") + kRaised);
        EXPECT_EQ(control.driver.Stop(), 0);
    }
}

} // namespace
