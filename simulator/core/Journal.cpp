/*
 * Appends JSON entries as single lines to a file descriptor, which doubles as the state: while it
 * is negative, Write returns without doing anything. Open may be called again to change the file.
 * One mutex covers both the descriptor and the shared writer, so entries from several threads do
 * not mix.
 */
#include "simulator/core/Journal.h"

#include "simulator/core/RegularFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace sim
{

CJournal::CJournal()
{
    Json::StreamWriterBuilder builder;
    // No indentation keeps the entry on one line, which the one-object-per-line format depends on.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    m_writer.reset(builder.newStreamWriter());
}

CJournal::~CJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CJournal::Open(const std::string& scenarioPath)
{
    const char* environment = std::getenv(kEnvironment);
    // A variable that is set but empty counts as unset.
    const std::string path = environment && *environment ? environment : scenarioPath;
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    // Reset before the early return, so that a closed descriptor is never kept or closed twice.
    m_fd = -1;
    if (path.empty())
        return;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0)
        std::fprintf(stderr, "orvanta-sim: cannot open the journal %s; nothing is recorded.\n",
                     path.c_str());
}

void CJournal::Write(const Json::Value& entry)
{
    std::lock_guard lock(m_mutex);
    if (m_fd < 0)
        return;
    std::ostringstream text;
    m_writer->write(entry, &text);
    text << '\n';
    const std::string line = text.str();
    // One write per line: with O_APPEND the line lands whole, and readers see it
    // as soon as the call returns.
    WriteWhole(m_fd, line);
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

} // namespace sim
