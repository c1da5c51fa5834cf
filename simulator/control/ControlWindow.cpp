#include "simulator/control/ControlWindow.h"

#include "simulator/control/ModuleCount.h"

namespace
{

constexpr const wchar_t* kWindowClass = L"OrvantaServiceControlSim";

// The class draws only its background, in the system's highlight colour, so that a
// window shown where it should not be is seen at once; one that outlives an unloaded
// library names only the system's window procedure and a system colour.
bool RegisterWindowClass()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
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
