#pragma once

#include <windows.h>

// The control's small child window in its container's window while it is active
// in place: it shows only its background, and is visible only when it is told to
// show.
class CControlWindow
{
public:
    CControlWindow() = default;
    ~CControlWindow() { Destroy(); }

    CControlWindow(const CControlWindow&) = delete;
    CControlWindow& operator=(const CControlWindow&) = delete;

    // False when the system makes no window.
    bool Create(HWND parent, const RECT& place);
    void Show(bool show);
    void Move(const RECT& place);
    void Destroy();
    HWND Handle() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};
