#pragma once

#include "common/json/JsonText.h"
#include "tests/support/system/RunProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

// One library that tessaly-run --probe looks at, and what it must report of it.
struct ProbeCase
{
    const char* name;
    std::string folder;
    int exitCode;
    std::string convention;              // "cdecl", "stdcall", "single", "unknown"
    std::string conventionHow;           // a part of how it was told
    std::vector<std::string> mismatches; // a part of each, in order
    std::string exportName;              // one function to look at
    std::string exportedAs;              // its name in the library; empty: missing
    std::string version;                 // the file version; empty: none reported
    std::string absentDependency;        // a library it needs that is not found
};

inline std::string ProbeCaseName(const testing::TestParamInfo<ProbeCase>& info)
{
    return info.param.name;
}

// Runs the probe with --json and checks its one document against the case, then
// the human-readable form's first lines: the mismatches come first.
inline void ExpectProbe(const ProbeCase& c)
{
    CRunProcess json(TESSALY_RUN);
    ASSERT_EQ(json.Run({"--probe", QString::fromStdString(c.folder), "--json"}), c.exitCode)
        << json.Err();
    const std::optional<Json::Value> report = ParseJson(json.Out().toStdString());
    ASSERT_TRUE(report && report->isObject()) << json.Out().toStdString();
    const Json::Value& r = *report;

    EXPECT_EQ(r["convention"]["name"].asString(), c.convention);
    EXPECT_THAT(r["convention"]["source"].asString(), testing::HasSubstr(c.conventionHow));
    ASSERT_EQ(r["mismatches"].size(), c.mismatches.size()) << r["mismatches"].toStyledString();
    for (Json::ArrayIndex i = 0; i < c.mismatches.size(); ++i)
    {
        EXPECT_THAT(r["mismatches"][i].asString(), testing::HasSubstr(c.mismatches[i]));
    }
    if (!c.exportName.empty())
    {
        bool seen = false;
        for (const Json::Value& entry : r["exports"])
        {
            if (entry["name"].asString() != c.exportName)
            {
                continue;
            }
            seen = true;
            EXPECT_EQ(entry["exportedAs"].isNull() ? "" : entry["exportedAs"].asString(),
                      c.exportedAs);
        }
        EXPECT_TRUE(seen) << c.exportName;
    }
    EXPECT_EQ(r["file"]["version"].isNull() ? "" : r["file"]["version"].asString(), c.version);
    if (!c.absentDependency.empty())
    {
        bool seen = false;
        for (const Json::Value& dependency : r["dependencies"])
        {
            seen |= dependency["name"].asString() == c.absentDependency &&
                    !dependency["found"].asBool();
        }
        EXPECT_TRUE(seen) << r["dependencies"].toStyledString();
    }

    CRunProcess text(TESSALY_RUN);
    ASSERT_EQ(text.Run({"--probe", QString::fromStdString(c.folder)}), c.exitCode);
    const std::vector<std::string> lines = text.OutLines();
    ASSERT_GE(lines.size(), 2u + c.mismatches.size());
    EXPECT_EQ(lines[1], c.mismatches.empty() ? "Mismatches with the contract: none"
                                             : "Mismatches with the contract:");
    for (std::size_t i = 0; i < c.mismatches.size(); ++i)
    {
        EXPECT_THAT(lines[2 + i], testing::HasSubstr(c.mismatches[i]));
    }
}
