#include "common/toolkit/WindowMessage.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>
#include <unordered_map>

namespace
{

// Handles are never reused, so a stale handle can only miss, never reach a
// newer receiver.
struct Registry
{
    std::mutex mutex;
    std::unordered_map<WindowHandle, CMessageTarget*> targets;
    WindowHandle lastHandle = 0;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

QEvent::Type WindowMessageEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Carries one message through the receiver's event queue; Qt deletes it, and the
// payload with it, after delivery or when the receiver goes away first.
class CWindowMessageEvent : public QEvent
{
public:
    explicit CWindowMessageEvent(WindowMessage message)
        : QEvent(WindowMessageEventType()), m_message(std::move(message))
    {
    }

    WindowMessage& Message() { return m_message; }

private:
    WindowMessage m_message;
};

} // namespace

bool PostWindowMessage(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam, std::vector<char> payload)
{
    Registry& registry = TheRegistry();
    // The lock keeps the receiver alive until its event is queued; its destructor
    // takes the same lock before Qt discards what is queued for it.
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.targets.find(target);
    if (found == registry.targets.end())
    {
        return false;
    }
    auto* event =
        new CWindowMessageEvent(WindowMessage{message, wParam, lParam, std::move(payload)});
    QCoreApplication::postEvent(found->second, event);
    return true;
}

CMessageTarget::CMessageTarget(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler))
{
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    m_handle = ++registry.lastHandle;
    registry.targets.emplace(m_handle, this);
}

CMessageTarget::~CMessageTarget()
{
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.targets.erase(m_handle);
}

bool CMessageTarget::event(QEvent* e)
{
    if (e->type() != WindowMessageEventType())
    {
        return QObject::event(e);
    }
    // The toolkit's queue hands the event over under a lock that race detectors do
    // not see; the poster holds this one while it queues, so taking it here makes
    // the hand-over visible to them.
    {
        const std::lock_guard arrived(TheRegistry().mutex);
    }
    if (m_handler)
    {
        m_handler(static_cast<CWindowMessageEvent*>(e)->Message());
    }
    return true;
}
