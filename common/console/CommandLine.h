#pragma once

#include <QCommandLineParser>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The runners' arguments as QCommandLineParser reads them: the program's name, then
// the arguments after it.
QStringList CommandLineList(const char* pszProgram, const std::vector<std::string>& arguments);

// Options without a value.
void AddSwitches(QCommandLineParser& parser, std::initializer_list<const char*> names);

// What a runner answers before its work: a bad command line is named on standard
// error with a pointer to --help (exit code 2), and --help or --version is printed
// on standard output (exit code 0). Nothing when the work is to run.
std::optional<int> AnswerCommandLine(const char* pszProgram, const std::string& strError,
                                     bool bHelp, bool bVersion, const std::string& strUsage);
