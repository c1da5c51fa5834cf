#pragma once

#include "common/toolkit/PromptRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMessageBox;
class QWidget;

// Every operator prompt goes through one replaceable handler, so that a test can
// answer and record it. A prompt asked from any thread other than the user
// interface thread is carried to that thread, shown there, and waited for.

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
