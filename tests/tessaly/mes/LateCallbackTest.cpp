// A callback that comes late, from a library thread, never reaches a workflow
// that is gone. Run under AddressSanitizer to see a use after free.
#include "common/log/DlgLog.h"
#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tests/support/doubles/MesLibraryFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{

class LateCallbackTest : public testing::Test
{
protected:
    LateCallbackTest() { m_log.Create(); }

    std::unique_ptr<CMesWorkflow> MakeWorkflow()
    {
        auto workflow = std::make_unique<CMesWorkflow>(&m_log, &m_owner);
        workflow->m_bUseCallback = true;
        workflow->m_strServerPath = m_dir.path().toStdString();
        return workflow;
    }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // The result text once the library's command has ended.
    static std::string WaitResult(CMesWorkflow& workflow)
    {
        std::string text;
        EXPECT_TRUE(QTest::qWaitFor(
            [&]
            {
                char buffer[256] = {};
                workflow.m_api.m_pfnGetResult(buffer, sizeof buffer);
                text = buffer;
                return !text.empty();
            },
            10000));
        return text;
    }

    QTemporaryDir m_dir;
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
};

TEST_F(LateCallbackTest, CallbackWithTheUserValueOfADestroyedWorkflowIsIgnored)
{
    auto workflow = MakeWorkflow();
    void* const user = workflow.get();
    EXPECT_EQ(CMesWorkflow::OnServerMessage(user, "YieldChange", R"({"CurPass": 1})"), 0);
    EXPECT_EQ(workflow->m_nCbPass, 1);
    workflow.reset();
    EXPECT_EQ(CMesWorkflow::OnServerMessage(user, "YieldChange", R"({"CurPass": 1})"), 0);
}

TEST_F(LateCallbackTest, WorkflowDestroyedWhileTheSimulatedLibraryFloodsItsCallback)
{
    ASSERT_TRUE(
        QFile::copy(MesLibraryIn(SimLibraryFolder(SIM_SERVER_DIR)), MesLibraryIn(m_dir.path())));
    std::ofstream(Path("orvanta-sim.json"))
        << R"({"CycleTimeMs": 0, "FailRate": 0.1, "SiteCount": 1, "callback_threads": 4})";
    std::ofstream(Path("d.bin")) << "data";
    auto workflow = MakeWorkflow();
    ASSERT_EQ(workflow->StartServer(), 0);
    CBrenlowApi& api = workflow->m_api;
    ASSERT_EQ(api.m_pfnCreateProject(Path("p.vzp").c_str(), "{S34ML}{TSOP48}",
                                     Path("d.bin").c_str(), 100000000, 3),
              1);
    ASSERT_EQ(WaitResult(*workflow), "OK");
    ASSERT_EQ(api.m_pfnLoadProject(Path("p.vzp").c_str()), 1);
    ASSERT_EQ(WaitResult(*workflow), "OK");
    ASSERT_EQ(api.m_pfnStartProject(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workflow->m_nCbTotal > 0; }, 10000));
    // Gone without stopping the service, in the middle of the flood.
    workflow.reset();
    // A second workflow binds the same library afresh and runs normally.
    auto next = MakeWorkflow();
    ASSERT_EQ(next->StartServer(), 0);
    next->StopServer();
}

} // namespace
