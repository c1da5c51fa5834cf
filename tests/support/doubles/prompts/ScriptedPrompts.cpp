#include "tests/support/doubles/prompts/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

CScriptedPrompts::CScriptedPrompts()
{
    m_previous = SetPromptHandler([this](const PromptRequest& request) { return Answer(request); });
}

CScriptedPrompts::~CScriptedPrompts()
{
    SetPromptHandler(std::move(m_previous));
}

void CScriptedPrompts::AnswerNext(PromptAnswer answer)
{
    const std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

void CScriptedPrompts::Accept(std::string path)
{
    AnswerNext({true, std::move(path)});
}

void CScriptedPrompts::Cancel()
{
    AnswerNext({false, {}});
}

std::vector<PromptRequest> CScriptedPrompts::Requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> CScriptedPrompts::Texts() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    texts.reserve(m_requests.size());
    for (const PromptRequest& request : m_requests)
    {
        texts.push_back(request.text);
    }
    return texts;
}

std::vector<QThread*> CScriptedPrompts::Threads() const
{
    const std::lock_guard lock(m_mutex);
    return m_threads;
}

std::size_t CScriptedPrompts::Count() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool CScriptedPrompts::WaitForCount(std::size_t count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (Count() < count && !deadline.hasExpired())
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return Count() >= count;
}

PromptAnswer CScriptedPrompts::Answer(const PromptRequest& request)
{
    const std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    m_threads.push_back(QThread::currentThread());
    if (!m_answers.empty())
    {
        PromptAnswer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer;
    }
    const bool box = request.kind == PromptKind::Message || request.kind == PromptKind::Question;
    return {box, {}};
}
