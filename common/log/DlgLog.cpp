#include "common/log/DlgLog.h"

#include "common/log/LogCommands.h"
#include "common/log/LogLineStore.h"
#include "common/log/LogListAccessible.h"
#include "common/log/LogListView.h"
#include "common/log/LogQueue.h"
#include "common/log/LogWindow.h"

#include "common/toolkit/DialogBuilder.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>

namespace
{

constexpr int IDC_LIST_LOG = 1036;
// Longest stretch the window spends taking in lines before it lets the event
// loop run again; the rest follows in the next pass.
constexpr std::chrono::milliseconds kIntakeSlice{8};
// Pause before the window looks for more lines while they keep coming.
constexpr int kIntakePauseMs = 5;

std::int64_t NowMsecs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

class CDlgLog::CImpl
{
public:
    explicit CImpl(const DialogTemplate& tmpl) : m_tmpl(tmpl), m_queue(WM_ADDLOG) {}

    bool Create(QWidget* pOwner);
    void DestroyWindow();
    void OnAddLog(WindowMessage& message);
    void TakeInQueuedLines();

    DialogTemplate m_tmpl;
    CLogQueue m_queue;
    std::atomic<WindowHandle> m_hWnd{0};
    // Window thread only.
    std::unique_ptr<CLogLineStore> m_store;
    std::unique_ptr<CLogCommands> m_commands;
    std::unique_ptr<CLogWindow> m_window;
    CLogListView* m_listLog = nullptr;
    CMessageTarget* m_target = nullptr;
    // Brings the window back for more lines, at once after a slice or after a
    // pause while they keep coming; a timer, unlike a posted message, lets the
    // other timers of the user-interface thread run in between.
    QTimer* m_timerIntake = nullptr;
};

bool CDlgLog::CImpl::Create(QWidget* pOwner)
{
    if (m_window)
    {
        return false;
    }
    m_store = std::make_unique<CLogLineStore>();
    m_window = std::make_unique<CLogWindow>();
    if (pOwner)
    {
        m_window->setParent(pOwner, m_window->windowFlags() | Qt::Window);
    }
    BuildDialog(m_window.get(), m_tmpl);
    // The list is read by screen readers through its accessible object, which the
    // list itself does not know.
    CLogListAccessible::Install();
    m_listLog = new CLogListView(*m_store, m_window.get());
    if (const ControlTemplate* ctl = FindControlTemplate(m_tmpl, IDC_LIST_LOG))
    {
        PlaceControl(m_listLog, *ctl, CDialogUnits(m_window->font()), &m_tmpl);
    }
    else
    {
        m_listLog->setGeometry(m_window->rect());
    }
    if (m_listLog->accessibleName().isEmpty())
    {
        m_listLog->setAccessibleName(m_window->windowTitle());
    }
    m_commands = std::make_unique<CLogCommands>(*m_store, *m_listLog);
    m_window->SetList(m_listLog, m_commands.get());
    m_timerIntake = new QTimer(m_window.get());
    m_timerIntake->setSingleShot(true);
    m_timerIntake->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timerIntake, &QTimer::timeout, [this] { TakeInQueuedLines(); });
    m_target =
        new CMessageTarget([this](WindowMessage& message) { OnAddLog(message); }, m_window.get());
    m_hWnd.store(m_target->Handle());
    m_queue.Open(m_target->Handle());
    return true;
}

void CDlgLog::CImpl::DestroyWindow()
{
    if (!m_window)
    {
        return;
    }
    m_queue.Close();
    m_hWnd.store(0);
    m_target = nullptr;
    m_timerIntake = nullptr;
    m_listLog = nullptr;
    m_window.reset();
    m_commands.reset();
    m_store.reset();
}

void CDlgLog::CImpl::OnAddLog(WindowMessage& message)
{
    if (message.message != WM_ADDLOG || !m_store)
    {
        return;
    }
    if (message.payload.empty())
    {
        // Taken in from the timer, like every later pass, so that the lines are
        // read on one path whatever woke the window.
        m_timerIntake->start(0);
        return;
    }
    const char* text = message.payload.data();
    const auto* end = static_cast<const char*>(std::memchr(text, 0, message.payload.size()));
    const std::size_t size = end ? static_cast<std::size_t>(end - text) : message.payload.size();
    const std::size_t oldCount = m_store->Count();
    try
    {
        m_store->Append({text, size}, NowMsecs());
    }
    catch (const std::bad_alloc&)
    {
        return; // the line is lost, as when its copy cannot be made
    }
    m_listLog->LinesAppended(oldCount);
}

void CDlgLog::CImpl::TakeInQueuedLines()
{
    const std::size_t oldCount = m_store->Count();
    switch (m_queue.Drain(*m_store, std::chrono::steady_clock::now() + kIntakeSlice))
    {
    case CLogQueue::DrainResult::LinesLeft:
        m_timerIntake->start(0);
        break;
    case CLogQueue::DrainResult::CaughtUp:
        m_timerIntake->start(kIntakePauseMs);
        break;
    case CLogQueue::DrainResult::Idle:
        break;
    }
    if (m_store->Count() != oldCount)
    {
        m_listLog->LinesAppended(oldCount);
    }
}

CDlgLog::CDlgLog(const DialogTemplate& tmpl) : m_impl(std::make_unique<CImpl>(tmpl)) {}

CDlgLog::~CDlgLog()
{
    m_impl->DestroyWindow();
}

bool CDlgLog::Create(QWidget* pOwner)
{
    return m_impl->Create(pOwner);
}

void CDlgLog::DestroyWindow()
{
    m_impl->DestroyWindow();
}

WindowHandle CDlgLog::GetSafeHwnd() const
{
    return m_impl->m_hWnd.load();
}

QDialog* CDlgLog::Window() const
{
    return m_impl->m_window.get();
}

CLogListView* CDlgLog::List() const
{
    return m_impl->m_listLog;
}

void CDlgLog::ShowWindow(bool show)
{
    if (m_impl->m_window)
    {
        m_impl->m_window->setVisible(show);
    }
}

bool CDlgLog::IsWindowVisible() const
{
    return m_impl->m_window && m_impl->m_window->isVisible();
}

std::size_t CDlgLog::LineCount() const
{
    return m_impl->m_store ? m_impl->m_store->Count() : 0;
}

std::string CDlgLog::Line(std::size_t index) const
{
    if (index >= LineCount())
    {
        return {};
    }
    return std::string(m_impl->m_store->Line(index));
}

void CDlgLog::Post(std::string_view text)
{
    m_impl->m_queue.Push(text, NowMsecs());
}

void PostLogLine(CDlgLog* pLog, std::string_view text)
{
    if (pLog)
    {
        pLog->Post(text);
    }
}

void PostLogLine(CDlgLog* pLog, std::uint8_t, std::string_view text)
{
    PostLogLine(pLog, text);
}
