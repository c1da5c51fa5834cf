#pragma once

#include "common/log/DlgLog.h"
#include "tessaly/mes/MesWorkflow.h"
#include "tessaly/res/TessalyTemplates.h"
#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

// A workflow bound to the full recording library, with its log window, its
// prompt owner and scripted prompts; the recording starts empty.
class CWorkflowFixture : public testing::Test
{
public:
    CWorkflowFixture()
    {
        m_log.Create();
        m_workflow = std::make_unique<CMesWorkflow>(&m_log, &m_owner);
        Workflow().m_task.strServerPath = kBrenlowFullFolder;
        EXPECT_EQ(Workflow().BindLibrary(), 0);
        m_full.Reset();
    }

    CMesWorkflow& Workflow() { return *m_workflow; }

    // Processes events until the worker has ended; false on timeout.
    bool WaitForWorker(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([this] { return !Workflow().IsWorkerBusy(); }, timeoutMs);
    }

    // Processes events until the library has seen at least `count` calls of
    // `call` ("VX_GetStatus_Json(4096)"); false on timeout.
    bool WaitForCalls(const std::string& call, std::size_t count, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return CallCount(call) >= count; }, timeoutMs);
    }

    std::size_t CallCount(const std::string& call) const
    {
        const Lines calls = m_full.Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }

    CScriptedPrompts m_prompts;
    CRecordingLibrary m_full{kBrenlowFullFolder};
    QWidget m_owner;
    CDlgLog m_log{TessalyLogTemplate()};
    CLogCapture m_capture{m_log};
    std::unique_ptr<CMesWorkflow> m_workflow;
};
