#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

// Window messages posted from any thread to a receiver that lives on the user
// interface thread. A receiver is known to posters by its handle only, so a post
// to a receiver that is gone fails instead of touching freed memory.
using WindowHandle = std::uint64_t; // 0: no window

constexpr std::uint32_t WM_USER = 0x400;

struct WindowMessage
{
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    // Bytes that travel with the message. They belong to the receiver once the
    // post succeeded: a handler may move them out; otherwise they are released
    // after the handler returns.
    std::vector<char> payload;
};

// Posts without waiting. Returns false, and releases the payload on the posting
// side, when there is no such receiver.
bool PostWindowMessage(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam, std::vector<char> payload = {});

// The receiving end: a QObject on the thread that creates it, with a handle of
// its own from construction until destruction. Messages still queued when it is
// destroyed are dropped with their payloads.
class CMessageTarget : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(WindowMessage&)>;

    explicit CMessageTarget(Handler handler, QObject* parent = nullptr);
    ~CMessageTarget() override;

    WindowHandle Handle() const { return m_handle; }

protected:
    bool event(QEvent* e) override;

private:
    Handler m_handler;
    WindowHandle m_handle = 0;
};
