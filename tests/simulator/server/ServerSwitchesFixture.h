#pragma once

// The fixture of the server program's switch tests: a scenario with the journal,
// its replacement while the server runs, and the journal's lines.
#include "tests/simulator/server/ServerFixture.h"

#include <QDir>

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

class ServerSwitchesTest : public CServerTest
{
protected:
    std::string Journal() const
    {
        return m_dir.filePath(QStringLiteral("journal.jsonl")).toStdString();
    }
    std::string Scenario(const std::string& faults, const std::string& more = "") const
    {
        return R"({"SiteCount": 2, "CycleTimeMs": 0, "FailRate": 0, "journal": ")" + Journal() +
               R"(", "Faults": {)" + faults + "}" + more + "}";
    }
    void StartWith(const std::string& faults, const std::string& more = "")
    {
        WriteScenario(Scenario(faults, more));
        StartServer();
    }
    // Replaces the scenario whole, as a running test switches a fault on.
    void Rewrite(const std::string& scenario)
    {
        const QString next = m_dir.filePath(QStringLiteral("next.json"));
        std::ofstream(next.toStdString()) << scenario;
        // A rename that replaces the earlier file on every platform.
        std::error_code error;
        std::filesystem::rename(next.toStdString(),
                                m_dir.filePath(QStringLiteral("orvanta-sim.json")).toStdString(),
                                error);
        ASSERT_FALSE(error) << error.message();
    }
    std::vector<Json::Value> JournalLines() const
    {
        std::ifstream file(Journal());
        std::vector<Json::Value> lines;
        Json::CharReaderBuilder builder;
        for (std::string line; std::getline(file, line);)
        {
            Json::Value entry;
            std::string errors;
            std::istringstream in(line);
            EXPECT_TRUE(Json::parseFromStream(builder, in, &entry, &errors)) << line;
            lines.push_back(entry);
        }
        return lines;
    }
    // The index of the first journal line that satisfies the condition, or -1.
    static int IndexOf(const std::vector<Json::Value>& lines,
                       const std::function<bool(const Json::Value&)>& match)
    {
        const auto it = std::find_if(lines.begin(), lines.end(), match);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    // The index of the last such line, or -1.
    static int LastIndexOf(const std::vector<Json::Value>& lines,
                           const std::function<bool(const Json::Value&)>& match)
    {
        const auto it = std::find_if(lines.rbegin(), lines.rend(), match);
        return it == lines.rend() ? -1 : static_cast<int>(lines.rend() - it) - 1;
    }
    static std::function<bool(const Json::Value&)> CallOf(const std::string& command)
    {
        return [command](const Json::Value& line) { return line["command"].asString() == command; };
    }
    static std::function<bool(const Json::Value&)> EventOf(const std::string& name)
    {
        return [name](const Json::Value& line) { return line["event"].asString() == name; };
    }
    // Connected, loaded and initialised, then a "Program" job started on the site.
    void StartJobOn(const std::string& alias)
    {
        ConnectAll();
        LoadProject();
        InitSites();
        ASSERT_EQ(Result("DoJob", CPayloadWriter().Text(alias).Text("Program").Bytes()), 0);
    }
    std::int32_t Result(const std::string& name, const std::string& input)
    {
        return Call(name, input).nResult;
    }
    static std::string Hex(const std::string& bytes)
    {
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
            .toHex()
            .toUpper()
            .toStdString();
    }
};
