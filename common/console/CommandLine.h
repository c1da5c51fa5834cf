#pragma once

#include <QCommandLineParser>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Options without a value.
void AddSwitches(QCommandLineParser& parser, std::initializer_list<const char*> names);

// Parses a runner's arguments (those after the program's name) with the options
// added to `parser`, which include the "help" and "version" switches. False when
// there is nothing more to read: the command line is bad (strError says why) or
// --help or --version was given.
bool ParseCommandLine(QCommandLineParser& parser, const char* pszProgram,
                      const std::vector<std::string>& arguments, std::string& strError, bool& bHelp,
                      bool& bVersion);

// A whole decimal number from `low` to `high`; nothing else.
std::optional<unsigned long> WholeNumber(const QString& text, unsigned long low,
                                         unsigned long high);

// The value of a runner's --timeout, when given: whole seconds above 0, few enough
// that their milliseconds fit an int. False, with strError saying why, otherwise.
bool ReadTimeoutSeconds(const QCommandLineParser& parser, const QCommandLineOption& option,
                        int& seconds, std::string& strError);

// What a runner answers before its work: a bad command line is named on standard
// error with a pointer to --help (exit code 2), and --help or --version is printed
// on standard output (exit code 0). Nothing when the work is to run.
std::optional<int> AnswerCommandLine(const char* pszProgram, const std::string& strError,
                                     bool bHelp, bool bVersion, const std::string& strUsage);
