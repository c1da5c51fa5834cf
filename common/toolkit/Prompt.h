#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

// Every operator prompt goes through one replaceable handler, so that a test can
// answer and record it. A prompt asked from any thread other than the user
// interface thread is carried to that thread, shown there, and waited for.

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

using PromptHandler = std::function<PromptAnswer(const PromptRequest&)>;

// Installs a handler and returns the previous one; an empty handler restores the
// built-in one, which shows the platform's own boxes and pickers.
PromptHandler SetPromptHandler(PromptHandler handler);

// The built-in handler's box for a message or a question, not yet shown: OK (and
// Cancel for a question), at least as wide as its caption.
std::unique_ptr<QMessageBox> CreatePromptBox(const PromptRequest& request);

// Asks through the current handler, on the user interface thread.
PromptAnswer AskPrompt(const PromptRequest& request);

void ShowMessageBox(QWidget* owner, const std::string& text);
bool AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption);
// `initialDir`: the folder the picker opens in, or a file in it (the field's
// current value); empty: the folder of the last choice, else the program's folder.
// Boxes and pickers are modal to their owner only (`ExecOwnerModal`).
std::optional<std::string> PickOpenFile(QWidget* owner, const std::string& filter,
                                        const std::string& title = {}, bool fileMustExist = true,
                                        const std::string& initialDir = {});
std::optional<std::string> PickSaveFile(QWidget* owner, const std::string& filter,
                                        const std::string& defaultExtension, bool confirmOverwrite,
                                        const std::string& initialDir = {});
std::optional<std::string> PickFolder(QWidget* owner, const std::string& title,
                                      const std::string& initialDir = {});

// A picker filter's entries, each a name shown and its patterns ("Data File(*.bin)",
// "*.bin"), from "Data File(*.bin)|*.bin|All Files(*.*)|*.*||".
struct PickerFilterEntry
{
    std::string name;
    std::string patterns;
};
std::vector<PickerFilterEntry> PickerFilterEntries(const std::string& filter);

// A picker filter "Data File(*.bin)|*.bin|All Files(*.*)|*.*||" in the toolkit's
// form "Data File(*.bin) (*.bin);;All Files(*.*) (*)": patterns separated by ';'
// become separated by spaces, and "*.*" becomes "*".
std::string PickerFilterToQt(const std::string& filter);
