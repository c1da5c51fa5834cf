#pragma once

#include <string>

class QWidget;

// What an operator prompt asks (a message, a question or a picker) and what the
// operator answered; the prompt hook (Prompt.h) and the system's pickers share them.

enum class PromptKind
{
    Message,  // text with an OK button
    Question, // text and caption with OK and Cancel
    OpenFile,
    SaveFile,
    Folder,
};

struct PromptRequest
{
    PromptKind kind = PromptKind::Message;
    std::string text;    // message or question text; picker title
    std::string caption; // window caption; empty: the application's name
    // Picker filter in the form "Data File(*.bin)|*.bin|All Files(*.*)|*.*||".
    std::string filter;
    std::string defaultExtension;  // save picker: added to a name without one
    bool confirmOverwrite = false; // save picker: ask before replacing a file
    // Open picker: when false, a typed name of a file that does not exist is taken
    // too, as long as its folder exists.
    bool fileMustExist = true;
    // Pickers: the folder they open in, or the folder of the file named here;
    // empty: the folder of the last choice in a picker, else the program's folder.
    std::string initialDir;
    QWidget* owner = nullptr; // window that the prompt is modal to
};

struct PromptAnswer
{
    bool accepted = false; // OK, or a file or folder chosen
    std::string path;      // the chosen file or folder
};
