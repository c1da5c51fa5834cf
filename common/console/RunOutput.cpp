#include "common/console/RunOutput.h"

#include "common/platform/StandardOutput.h"

#include <QDateTime>

#include <json/json.h>

#include <string>

CRunOutput::CRunOutput(bool timestamps, bool json, std::FILE* out, std::FILE* err)
    : m_bTimestamps(timestamps), m_bJson(json), m_out(out), m_err(err)
{
}

void CRunOutput::LogLine(std::string_view text)
{
    Write(m_out, "log", text);
}

void CRunOutput::PromptLine(std::string_view text)
{
    Write(m_err, "prompt", text);
}

void CRunOutput::RunnerLine(std::string_view text)
{
    Write(m_err, "runner", text);
}

void CRunOutput::Write(std::FILE* plainStream, std::string_view source, std::string_view text)
{
    // The time is taken under the lock, so that the times follow the lines' order.
    const std::lock_guard lock(m_mutex);
    std::string line;
    std::FILE* stream = plainStream;
    if (m_bJson)
    {
        Json::Value object(Json::objectValue);
        object["time"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
        object["source"] = std::string(source);
        object["text"] = std::string(text);
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        line = Json::writeString(builder, object);
        stream = m_out;
    }
    else
    {
        if (m_bTimestamps)
        {
            line = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz ").toStdString();
        }
        line.append(text);
    }
    line.push_back('\n');
    WriteText(stream, line);
}
