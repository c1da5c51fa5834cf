#include "simulator/core/Journal.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

CJournal::CJournal()
{
    Json::StreamWriterBuilder builder;
    // No indentation keeps the entry on one line, which the one-object-per-line format depends on.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    m_writer.reset(builder.newStreamWriter());
}

void CJournal::Open(const std::string& scenarioPath)
{
    const char* environment = std::getenv(kEnvironment);
    const std::string path = environment && *environment ? environment : scenarioPath;
    std::lock_guard lock(m_mutex);
    m_file.Close();
    if (path.empty())
    {
        return;
    }
    if (!m_file.Open(path))
    {
        std::fprintf(stderr, "orvanta-sim: cannot open the journal %s; nothing is recorded.\n",
                     path.c_str());
    }
}

void CJournal::Write(const Json::Value& entry)
{
    std::lock_guard lock(m_mutex);
    if (!m_file.IsOpen())
    {
        return;
    }
    std::ostringstream text;
    m_writer->write(entry, &text);
    text << '\n';
    const std::string line = text.str();
    // One write per line: it lands whole, and readers see it as soon as the call
    // returns.
    m_file.Append(line);
}

std::string CJournal::Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes)
    {
        // Unsigned, so that the shift gives an index from 0 to 15: 0xAF becomes "AF".
        const auto value = static_cast<unsigned char>(byte);
        text += kDigits[value >> 4];
        text += kDigits[value & 0x0F];
    }
    return text;
}
