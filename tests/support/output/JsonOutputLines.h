#pragma once

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

// The sources and texts of a runner's --json lines.
struct JsonOutput
{
    std::vector<std::string> sources;
    std::vector<std::string> texts;
};

// Checks that every line is one object of three texts, "time" (ISO 8601, not
// before `notBefore`), "source" and "text", and collects the last two.
inline void ReadJsonOutputLines(const std::vector<std::string>& lines, const QDateTime& notBefore,
                                JsonOutput& output)
{
    for (const std::string& line : lines)
    {
        Json::Value object;
        std::string errors;
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        ASSERT_TRUE(reader->parse(line.data(), line.data() + line.size(), &object, &errors))
            << line << ": " << errors;
        ASSERT_TRUE(object.isObject() && object.size() == 3) << line;
        ASSERT_TRUE(object["time"].isString() && object["source"].isString() &&
                    object["text"].isString())
            << line;
        const QDateTime time = QDateTime::fromString(
            QString::fromStdString(object["time"].asString()), Qt::ISODateWithMs);
        EXPECT_TRUE(time.isValid() && time >= notBefore) << line;
        output.sources.push_back(object["source"].asString());
        output.texts.push_back(object["text"].asString());
    }
}
