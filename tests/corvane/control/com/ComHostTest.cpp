// The COM host against a stand-in control told to behave in one of the ways the
// contract allows, or to misbehave, one way at a time.

#include "corvane/control/Vxsvc.h"
#include "tests/corvane/control/VxsvcTestSupport.h"
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/system/WindowDesktop.h"

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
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
    explicit CReportedControl(const char* pszFault, const ControlPlace& place = {})
        : fault(pszFault)
    {
        svc.SetFailureReport([this](const std::string& text) { reports.push_back(text); });
        svc.SetTimeouts({3000, 5000, 3000});
        svc.Create(place);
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

// Only a byte array is a reply: whatever else the control leaves in the output,
// an array by reference included, is no data, and the command's result stands.
TEST(ComHostTest, AReplyThatIsNoByteArrayIsNoDataAndTheResultStands)
{
    for (const char* fault :
         {"reply null", "reply error", "reply short", "reply text", "reply array-reference"})
    {
        SCOPED_TRACE(fault);
        CReportedControl control(fault);
        ASSERT_EQ(control.driver.Start(ORVANTA_SIM_PATH, CServerScript::FreePort(), 1), 0);
        std::vector<std::uint8_t> reply{0xEE};
        bool bArray = true;
        EXPECT_GT(control.driver.Command("SiteScanAndConnect", nullptr, &reply, &bArray), 0);
        EXPECT_FALSE(bArray);
        EXPECT_TRUE(reply.empty());
        EXPECT_TRUE(control.reports.empty()) << Reports(control.reports);
        EXPECT_EQ(control.driver.Stop(), 0);
    }
}

// However the control passes the event's arguments, and from whichever thread it
// fires, the handler gets the event's bytes, on this thread.
TEST(ComHostTest, EventsReachTheHandlerOnThisThreadHoweverTheControlFiresThem)
{
    const std::string project = "Z:\\nowhere\\none.vzp";
    const std::vector<std::uint8_t> payload(project.c_str(), project.c_str() + project.size() + 1);
    for (const char* fault : {"", "events by-value", "events by-reference", "events unanswered",
                              "events from-thread", "events by-reference;events from-thread"})
    {
        SCOPED_TRACE(fault);
        CReportedControl control(fault);
        ASSERT_EQ(control.driver.Start(ORVANTA_SIM_PATH, CServerScript::FreePort(), 1), 0);
        ASSERT_EQ(control.driver.Command("LoadProject", &payload, nullptr), 0);
        const std::vector<CVxsvcDriver::Event>& events = control.driver.m_events;
        const auto loadResult = [&events]
        {
            return std::find_if(events.begin(), events.end(),
                                [](const CVxsvcDriver::Event& event)
                                { return event.name == "SetLoadResult"; });
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return loadResult() != events.end(); }, 10000));
        EXPECT_TRUE(loadResult()->bBytes);
        EXPECT_FALSE(loadResult()->data.empty());
        for (const std::thread::id thread : control.driver.m_threads)
        {
            EXPECT_EQ(thread, std::this_thread::get_id());
        }
        EXPECT_TRUE(control.reports.empty()) << Reports(control.reports);
        EXPECT_EQ(control.driver.Stop(), 0);
    }
}

// The child windows of `parent`, at every depth.
std::vector<HWND> Descendants(HWND parent)
{
    struct SFound
    {
        static BOOL CALLBACK Add(HWND window, LPARAM found)
        {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        }
    };
    std::vector<HWND> windows;
    EnumChildWindows(parent, &SFound::Add, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Set for the copy of this test that runs on a desktop where windows can be made.
constexpr const char* kOnWindowDesktop = "ORVANTA_TEST_ON_WINDOW_DESKTOP";
constexpr const char* kVisibilityTest = "ComHostTest.NoWindowOfTheControlShowsOnTheDialog";

// Both instances stay hidden, as the template makes them, whatever the control does
// with its own window when it is activated in place on the dialog. The checks run
// in a copy of this program on a desktop where windows can be made.
TEST(ComHostTest, NoWindowOfTheControlShowsOnTheDialog)
{
    if (GetEnvironmentVariableA(kOnWindowDesktop, nullptr, 0) == 0)
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::string arguments =
            std::string("-platform offscreen --gtest_filter=") + kVisibilityTest;
        SetEnvironmentVariableA(kOnWindowDesktop, "1");
        std::string problem;
        const int exitCode = RunOnWindowDesktop(
            std::wstring(L"\"") + self + L"\" " + std::wstring(arguments.begin(), arguments.end()),
            problem);
        SetEnvironmentVariableA(kOnWindowDesktop, nullptr);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(exitCode, 0) << "the checks on the desktop failed, see above";
        return;
    }
    for (const bool bShown : {false, true})
    {
        SCOPED_TRACE(bShown ? "the control shows its window" : "it keeps it hidden");
        HWND dialog =
            CreateWindowExW(0, L"STATIC", L"Corvane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                            400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(IsWindowVisible(dialog));
        {
            CReportedControl control(
                bShown ? "window shown" : "",
                ControlPlace{reinterpret_cast<std::uintptr_t>(dialog), 20, 30, 120, 40, {}});
            EXPECT_TRUE(control.reports.empty()) << Reports(control.reports);
            const std::vector<HWND> windows = Descendants(dialog);
            // The host's container and, in it, the control's own window.
            EXPECT_GE(windows.size(), 2u);
            const bool bStyledVisible = std::any_of(
                windows.begin(), windows.end(),
                [](HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; });
            EXPECT_EQ(bStyledVisible, bShown);
            for (HWND window : windows)
            {
                EXPECT_FALSE(IsWindowVisible(window));
            }
        }
        DestroyWindow(dialog);
    }
}

// A licensed control on a machine without its licence says so.
TEST(ComHostTest, AControlWithoutItsLicenceIsReportedAsSuch)
{
    constexpr const char* kNotLicensed =
        "服务控件{A17F16FB-7C7F-41FB-9BCA-D6C9C504509C}没有许可：本机没有它的许可证，请重新安装"
        "服务器程序，控件的许可证随它一起安装。";
    CReportedControl control("licence required");
    EXPECT_EQ(control.driver.Start(ORVANTA_SIM_PATH, CServerScript::FreePort(), 1), -1);
    EXPECT_EQ(control.svc.LastStartError(), kNotLicensed);
    EXPECT_EQ(control.reports, std::vector<std::string>{kNotLicensed});
}

} // namespace
