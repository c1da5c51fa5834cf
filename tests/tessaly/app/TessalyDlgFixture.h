#pragma once

#include "tessaly/app/TessalyDlg.h"
#include "tessaly/res/TessalyIds.h"
#include "tests/support/doubles/brenlow/RecordingLibrary.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"
#include "tests/support/output/LogCapture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The main dialog shown against the recording MES library, with a settings file
// of its own; shared by the test_tessaly_dlg sources.

using Lines = std::vector<std::string>;

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class TessalyDlgTest : public testing::Test
{
public:
    TessalyDlgTest()
    {
        m_dlg.show();
        m_full.SetOutput("VX_GetResult", "OK");
        m_full.SetOutput("VX_GetChecksum", "0x1");
    }

    ~TessalyDlgTest() override
    {
        // A worker left running would outlive the recording it writes into.
        m_dlg.Workflow().StopTask([] { QCoreApplication::processEvents(); });
    }

    // The control of the template id `id`, by the object name the dialog gives it.
    template <typename T = QWidget> T* Find(int id) const
    {
        T* widget = m_dlg.findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    // Near the left edge, where a check box has its box.
    void Click(int id)
    {
        QAbstractButton* button = Find<QAbstractButton>(id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void SetText(int id, const std::string& text)
    {
        Find<QLineEdit>(id)->setText(QString::fromStdString(text));
    }
    std::string Text(int id) const { return Find<QLineEdit>(id)->text().toStdString(); }
    bool Checked(int id) const { return Find<QAbstractButton>(id)->isChecked(); }
    // Sets a check box as the operator does, so that its click handler runs.
    void SetChecked(int id, bool checked)
    {
        if (Checked(id) != checked)
        {
            Click(id);
        }
    }

    // A task that the one-click sequence and the step buttons can run against the
    // recording library.
    void FillTask()
    {
        SetText(IDC_EDIT_SERVER_PATH, kBrenlowFullFolder);
        SetText(IDC_EDIT_CHIP_NAME, "W25Q64");
        SetText(IDC_EDIT_ADAPTER_NAME, "SOP8");
        SetText(IDC_EDIT_DATA_FILE, "/data/image.bin");
        SetText(IDC_EDIT_PROJECT_FILE, m_settingsDir.filePath("lot.vzp").toStdString());
        SetText(IDC_EDIT_TASK_COUNT, "5");
    }

    // The texts of the message boxes shown, in order.
    Lines Messages() const
    {
        Lines texts;
        for (const PromptRequest& request : m_prompts.Requests())
        {
            if (request.kind == PromptKind::Message)
            {
                texts.push_back(request.text);
            }
        }
        return texts;
    }
    PromptRequest LastOf(PromptKind kind) const
    {
        const std::vector<PromptRequest> requests = m_prompts.Requests();
        const auto found = std::find_if(requests.rbegin(), requests.rend(),
                                        [kind](const PromptRequest& r) { return r.kind == kind; });
        return found != requests.rend() ? *found : PromptRequest{};
    }

    std::size_t CallCount(const std::string& call) const
    {
        const Lines calls = m_full.Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    bool WaitForCall(const std::string& call)
    {
        return QTest::qWaitFor([&] { return CallCount(call) > 0; }, 10000);
    }
    bool WaitForWorker()
    {
        return QTest::qWaitFor([&] { return !m_dlg.Workflow().IsWorkerBusy(); }, 10000);
    }

    // A run that only a stop ends: the status never reaches the task count.
    void HoldWorkerInARun()
    {
        FillTask();
        SetChecked(IDC_CHECK_STATUS_JSON, true);
        m_full.SetOutput("VX_GetStatus_Json", "{\"Total\":0,\"Pass\":0,\"Fail\":0}");
        Click(IDC_BUTTON_START_SERVER);
        m_dlg.Workflow().m_task.nTaskCount = 5;
        Click(IDC_BUTTON_START_TASK);
        ASSERT_TRUE(WaitForCall("VX_StartProject()"));
        ASSERT_TRUE(m_dlg.Workflow().IsWorkerBusy());
    }

    QTemporaryDir m_settingsDir;
    std::string m_settingsPath = m_settingsDir.filePath("TessalyCfg.ini").toStdString();
    CScriptedPrompts m_prompts;
    CRecordingLibrary m_full{kBrenlowFullFolder};
    // A settings file of the test's own, none there: the defaults.
    CTessalyDlg m_dlg{nullptr, m_settingsPath};
    CLogCapture m_capture{m_dlg.Log()};
};
