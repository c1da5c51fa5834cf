#pragma once

#include "common/toolkit/Prompt.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class QThread;

// Answers every operator prompt from a script while it exists, and records what
// was asked. Installed by the constructor, the previous handler restored by the
// destructor. Prompts beyond the script are answered as an operator who clicks OK
// would: messages and questions accepted, pickers cancelled.
class CScriptedPrompts
{
public:
    CScriptedPrompts();
    ~CScriptedPrompts();

    CScriptedPrompts(const CScriptedPrompts&) = delete;
    CScriptedPrompts& operator=(const CScriptedPrompts&) = delete;

    // Queues the answer to the next unanswered prompt.
    void AnswerNext(PromptAnswer answer);
    // OK, or a picker's choice of `path`.
    void Accept(std::string path = {});
    // Cancel, or a picker closed without a choice.
    void Cancel();

    // Copies of what was asked so far, in order; safe from any thread.
    std::vector<PromptRequest> Requests() const;
    std::vector<std::string> Texts() const;
    // The thread each prompt was answered on, in the same order.
    std::vector<QThread*> Threads() const;
    std::size_t Count() const;

    // Processes events until `count` prompts have been asked; false on timeout.
    bool WaitForCount(std::size_t count, int timeoutMs = 5000) const;

private:
    PromptAnswer Answer(const PromptRequest& request);

    mutable std::mutex m_mutex;
    std::deque<PromptAnswer> m_answers;
    std::vector<PromptRequest> m_requests;
    std::vector<QThread*> m_threads;
    PromptHandler m_previous;
};
