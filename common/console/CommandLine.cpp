#include "common/console/CommandLine.h"

#include "common/platform/StandardOutput.h"

#include <cstdio>
#include <limits>

void AddSwitches(QCommandLineParser& parser, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        parser.addOption(QCommandLineOption(name));
    }
}

bool ParseCommandLine(QCommandLineParser& parser, const char* pszProgram,
                      const std::vector<std::string>& arguments, std::string& strError, bool& bHelp,
                      bool& bVersion)
{
    // The parser takes the first entry for the program's name, so without it the first real
    // argument would be skipped.
    QStringList list{pszProgram};
    for (const std::string& argument : arguments)
    {
        list << QString::fromStdString(argument);
    }
    if (!parser.parse(list))
    {
        strError = parser.errorText().toStdString();
        // bHelp and bVersion keep the caller's values here, so the caller has to initialise them.
        return false;
    }
    bHelp = parser.isSet("help");
    bVersion = parser.isSet("version");
    return !bHelp && !bVersion;
}

std::optional<int> AnswerCommandLine(const char* pszProgram, const std::string& strError,
                                     bool bHelp, bool bVersion, const std::string& strUsage)
{
    if (!strError.empty())
    {
        // An argument quoted in the error may be Chinese.
        WriteText(stderr,
                  std::string(pszProgram) + ": " + strError + "\nTry " + pszProgram + " --help.\n");
        return 2;
    }
    if (bHelp)
    {
        std::fputs(strUsage.c_str(), stdout);
        return 0;
    }
    if (bVersion)
    {
        std::printf("%s %s\n", pszProgram, ORVANTA_VERSION);
        return 0;
    }
    return std::nullopt;
}

std::optional<unsigned long> WholeNumber(const QString& text, unsigned long low, unsigned long high)
{
    bool ok = false;
    const unsigned long value = text.toULong(&ok, 10);
    if (!ok || text.startsWith('+') || value < low || value > high)
    {
        return std::nullopt;
    }
    return value;
}

bool ReadTimeoutSeconds(const QCommandLineParser& parser, const QCommandLineOption& option,
                        int& seconds, std::string& strError)
{
    if (!parser.isSet(option))
    {
        return true;
    }
    const std::optional<unsigned long> value =
        WholeNumber(parser.value(option), 1, std::numeric_limits<int>::max() / 1000);
    if (!value)
    {
        strError = "--timeout takes a whole number of seconds above 0, not \"" +
                   parser.value(option).toStdString() + "\".";
        return false;
    }
    seconds = static_cast<int>(*value);
    return true;
}
