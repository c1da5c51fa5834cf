/*
 * Gives each settings file test a temporary folder of its own, and raw access to the file in it
 * that goes past the code under test, so that line ends and encoding can be compared byte for
 * byte.
 */
#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The settings file tests' folder and raw file access.

// A prefix and a number, built without the literal-plus-temporary form for which
// the optimiser warns wrongly.
inline std::string Numbered(const char* prefix, int number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

class PrivateProfileTest : public testing::Test
{
protected:
    std::string Path(const std::string& name = "Cfg.ini") const
    {
        return m_dir.path().toStdString() + "/" + name;
    }

    void WriteRaw(const std::string& bytes) const
    {
        // Binary mode keeps "\n" from becoming "\r\n" on Windows. The unnamed stream closes at the
        // end of the statement, so the bytes are written before the next call.
        std::ofstream(Path(), std::ios::binary) << bytes;
    }

    std::string ReadRaw() const
    {
        std::ifstream file(Path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(ReadRaw());
        // Only '\n' splits, so a line of a CRLF file keeps its '\r', and HasLine() must be given
        // it too.
        for (std::string line; std::getline(stream, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }

    bool HasLine(const std::string& line) const
    {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    QTemporaryDir m_dir;
};
