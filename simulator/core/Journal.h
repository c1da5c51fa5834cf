#pragma once

#include "simulator/core/AppendFile.h"

#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The record of what a front was asked and what it answered: one JSON object per
// line, appended to the file and handed to the system at once, so that a test
// can read it while the program runs. Safe to write from several threads.
class CJournal
{
public:
    // The environment variable that names the file; it wins over the scenario.
    static constexpr const char* kEnvironment = "ORVANTA_SIM_JOURNAL";

    CJournal();
    CJournal(const CJournal&) = delete;
    CJournal& operator=(const CJournal&) = delete;

    // Opens the file the environment names, else `scenarioPath`; no journal when
    // both are empty. A file that cannot be opened gives one line on standard error.
    void Open(const std::string& scenarioPath);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Write(const Json::Value& entry);

    // The bytes as upper-case hexadecimal digits.
    static std::string Hex(std::string_view bytes);

private:
    std::mutex m_mutex;
    CAppendFile m_file;
    // Made once: building a writer costs more than the line it writes.
    std::unique_ptr<Json::StreamWriter> m_writer;
};
