#pragma once

// The fixture of the library's switch tests: a scenario with the journal, its
// replacement while the library runs, and the journal's lines.
#include "tests/simulator/mes/MesLibraryFixture.h"

#include <filesystem>
#include <fstream>
#include <system_error>

// Every line of a journal, parsed; a line that is no JSON object fails the test.
inline std::vector<Json::Value> JournalLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<Json::Value> lines;
    for (std::string line; std::getline(file, line);)
    {
        const auto entry = Parse(line);
        EXPECT_TRUE(entry && entry->isObject()) << line;
        if (entry)
        {
            lines.push_back(*entry);
        }
    }
    return lines;
}

inline std::vector<Json::Value> Calls(const std::vector<Json::Value>& lines,
                                      const std::string& name)
{
    std::vector<Json::Value> calls;
    for (const Json::Value& line : lines)
    {
        if (line["call"].asString() == name)
        {
            calls.push_back(line);
        }
    }
    return calls;
}

class MesSwitchesTest : public MesLibraryTest
{
protected:
    std::string Journal() const { return Path("journal.jsonl"); }
    // A scenario with the journal and the given switches.
    std::string WithJournal(const std::string& faults, const std::string& more = "") const
    {
        return R"({"CycleTimeMs": 0, "FailRate": 0, "journal": ")" + Journal() +
               R"(", "Faults": {)" + faults + "}" + more + "}";
    }
    // Replaces the scenario as a test would while the library runs: whole, at once.
    void Rewrite(const std::string& scenario) const
    {
        std::ofstream(Path("next.json")) << scenario;
        // A rename that replaces the earlier file on every platform.
        std::error_code error;
        std::filesystem::rename(Path("next.json"), Path("orvanta-sim.json"), error);
        ASSERT_FALSE(error) << error.message();
    }
    int SetParameter(const std::string& field, const std::string& value)
    {
        return Fn<int (*)(const char*, const char*)>("VX_SetProjectParameter")(
            Cp936(field).c_str(), Cp936(value).c_str());
    }
    std::optional<Json::Value> ProgrammerInfo()
    {
        const auto [r, text] = Text("VX_GetProgrammerInfo_Json", 65536);
        EXPECT_EQ(r, 1);
        return Parse(text);
    }
};
