#pragma once

#include <QCommandLineParser>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <vector>

// The runners' arguments as QCommandLineParser reads them: the program's name, then
// the arguments after it.
QStringList CommandLineList(const char* pszProgram, const std::vector<std::string>& arguments);

// Options without a value.
void AddSwitches(QCommandLineParser& parser, std::initializer_list<const char*> names);
