#include "simulator/control/ControlWindow.h"

#include "simulator/control/ModuleCount.h"

namespace
{

constexpr const wchar_t* kWindowClass = L"OrvantaServiceControlSim";

// The class draws nothing of its own; one that outlives an unloaded library names
// only the system's window procedure.
bool RegisterWindowClass()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = standin::ModuleHandle();
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

bool CControlWindow::Create(HWND parent, const RECT& place)
{
    Destroy();
    if (!RegisterWindowClass())
    {
        return false;
    }
    m_hwnd = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_CLIPSIBLINGS, place.left,
                             place.top, place.right - place.left, place.bottom - place.top, parent,
                             nullptr, standin::ModuleHandle(), nullptr);
    return m_hwnd != nullptr;
}

void CControlWindow::Show(bool show)
{
    if (m_hwnd != nullptr)
    {
        ShowWindow(m_hwnd, show ? SW_SHOWNA : SW_HIDE);
    }
}

void CControlWindow::Move(const RECT& place)
{
    if (m_hwnd != nullptr)
    {
        MoveWindow(m_hwnd, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
    }
}

void CControlWindow::Destroy()
{
    if (m_hwnd != nullptr)
    {
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
}
