#pragma once

#include "common/toolkit/DialogTemplate.h"
#include "common/toolkit/WindowMessage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QDialog;
class QWidget;
class CLogListView;

// Adds a line to a log window: posted, never waited for. Without a payload it
// tells the window that queued lines are waiting; with a payload it carries one
// NUL-terminated line itself.
constexpr std::uint32_t WM_ADDLOG = WM_USER + 0x20;

// The log output window: a modeless, resizable window whose only content is the
// list of log lines. The object exists before its window (Create) and after it
// (DestroyWindow); lines posted while there is no window are dropped.
class CDlgLog
{
public:
    // The template is copied; it names the caption, size, font and list (id 1036).
    explicit CDlgLog(const DialogTemplate& tmpl);
    virtual ~CDlgLog();

    CDlgLog(const CDlgLog&) = delete;
    CDlgLog& operator=(const CDlgLog&) = delete;

    // Creates the window hidden. An owner keeps it above itself and lets it take
    // input while the owner runs modal. False when it already exists.
    bool Create(QWidget* pOwner = nullptr);
    void DestroyWindow();

    // The window's handle; 0 while there is no window. Safe from any thread.
    WindowHandle GetSafeHwnd() const;

    QDialog* Window() const;    // null while there is no window
    CLogListView* List() const; // the list control (id 1036), or null
    void ShowWindow(bool show);
    bool IsWindowVisible() const;

    // The lines held, in arrival order (user-interface thread); none without a window.
    std::size_t LineCount() const;
    std::string Line(std::size_t index) const;

    // Poster side of PostLogLine (any thread): copies the text into the window's queue.
    void Post(std::string_view text);

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

// The single logging channel of both programs. Copies the text and hands it to
// the log window without waiting; does nothing when the window does not exist.
void PostLogLine(CDlgLog* pLog, std::string_view text);

// Corvane's form: the level travels with the line and is not shown.
void PostLogLine(CDlgLog* pLog, std::uint8_t level, std::string_view text);
