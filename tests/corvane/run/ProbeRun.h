#pragma once

#include "tests/support/system/RunProcess.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

// `corvane-run --probe --json` run to its end: its exit code and the one JSON
// document it printed (null when standard output held none).
struct ProbeRun
{
    int exitCode = -1;
    Json::Value document;
};

inline ProbeRun RunJsonProbe()
{
    CRunProcess run(CORVANE_RUN);
    ProbeRun result;
    result.exitCode = run.Run({"--probe", "--json"});
    const std::string text = run.Out().toStdString();
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &result.document, &errors))
        << text << errors;
    return result;
}
