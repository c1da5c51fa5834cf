#include "common/console/CommandLine.h"

QStringList CommandLineList(const char* pszProgram, const std::vector<std::string>& arguments)
{
    QStringList list{pszProgram};
    for (const std::string& argument : arguments)
    {
        list << QString::fromStdString(argument);
    }
    return list;
}

void AddSwitches(QCommandLineParser& parser, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        parser.addOption(QCommandLineOption(name));
    }
}
