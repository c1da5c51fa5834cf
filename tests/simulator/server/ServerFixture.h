#pragma once

#include "tests/support/doubles/simclient/PayloadReader.h"
#include "tests/support/doubles/simclient/PayloadWriter.h"
#include "tests/support/doubles/simclient/SimClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A server started for one test, reading its scenario from a temporary folder.
class CServerTest : public ::testing::Test
{
protected:
    // "站点" in code page 936.
    static constexpr const char* kZhanDian = "\xD5\xBE\xB5\xE3";
    static constexpr std::int32_t kTagUniqueId = 0x20000300;
    static constexpr std::int32_t kTagMarginTest = 0x20000800;

    void WriteScenario(const std::string& json)
    {
        QFile file(m_dir.filePath(QStringLiteral("orvanta-sim.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope, so the scenario is complete on disk before
        // the server is started.
        file.write(json.data(), static_cast<qint64>(json.size()));
    }

    void StartServer(bool bDemo = false, QStringList extra = {})
    {
        CSimClient::SStart start;
        start.bDemo = bDemo;
        start.extraArgs = QStringList{QStringLiteral("--scenario-dir"), m_dir.path()} + extra;
        ASSERT_TRUE(m_client.Start(start));
    }

    static bool HasEvent(const std::vector<SEvent>& events, const std::string& name)
    {
        return std::any_of(events.begin(), events.end(),
                           [&name](const SEvent& e) { return e.strName == name; });
    }

    static std::string Text(const std::string& text) { return CPayloadWriter().Text(text).Bytes(); }

    // The 26-byte block that follows the alias in "SetSN", "GetSktCounter" and "GetErrCode".
    static std::string SnBlock()
    {
        return CPayloadWriter().U8(1).U8(0).U32(0).U32(1).U64(0).U32(4).U32(0x66666666).Bytes();
    }

    SReturn Call(const std::string& name, const std::optional<std::string>& input,
                 bool bWantOutput = true)
    {
        const auto ret = m_client.Command(name, input, bWantOutput);
        EXPECT_TRUE(ret.has_value()) << name << " got no return";
        return ret.value_or(SReturn{0, -999, std::nullopt});
    }

    void ConnectAll(int expected = 2)
    {
        ASSERT_EQ(Call("SiteScanAndConnect", std::nullopt).nResult, expected);
    }

    // A project file with one data file; its path (UTF-8, ASCII here).
    std::string WriteProject();

    void LoadProject()
    {
        ASSERT_EQ(Call("LoadProject", Text(WriteProject()), false).nResult, 0);
        const auto loaded = m_client.WaitForEvent("SetLoadResult");
        ASSERT_TRUE(loaded.has_value());
        CPayloadReader reader(loaded->data.value_or(""));
        reader.Text();
        ASSERT_EQ(reader.I32(), 0);
    }

    void InitSites()
    {
        ASSERT_EQ(Call("InitSiteEnv", std::nullopt).nResult, 0);
        ASSERT_TRUE(m_client.WaitForEvent("SetInitResult").has_value());
    }

    QTemporaryDir m_dir;
    CSimClient m_client;
};
