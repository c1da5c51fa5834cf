/*
 * Presents one row of the log list to assistive tools as a list item without children. It holds no
 * text, only the view and a row number, and reads the text, position and state from the view at
 * each call. A row can vanish when the log is cleared, so the methods that read it check isValid
 * first and otherwise give an empty or invalid answer.
 */
#include "common/log/LogLineAccessible.h"

#include "common/log/LogListView.h"

#include <QWidget>

CLogLineAccessible::CLogLineAccessible(CLogListView* view, int row) : m_view(view), m_nRow(row) {}

// Validity follows the line count: after a clear, row 3 is invalid, and it becomes valid again
// once four new lines have arrived.
bool CLogLineAccessible::isValid() const
{
    return m_view && m_nRow >= 0 && static_cast<std::size_t>(m_nRow) < m_view->Count();
}

QObject* CLogLineAccessible::object() const
{
    return nullptr;
}

QWindow* CLogLineAccessible::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CLogLineAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* CLogLineAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface* CLogLineAccessible::child(int) const
{
    return nullptr;
}

int CLogLineAccessible::childCount() const
{
    return 0;
}

int CLogLineAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString CLogLineAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
    {
        return {};
    }
    return m_view->LineText(static_cast<std::size_t>(m_nRow));
}

void CLogLineAccessible::setText(QAccessible::Text, const QString&) {}

QRect CLogLineAccessible::rect() const
{
    if (!isValid())
    {
        return {};
    }
    const QRect row = m_view->RowRect(static_cast<std::size_t>(m_nRow));
    // RowRect is relative to the viewport while accessibility wants screen coordinates. Only the
    // corner needs mapping; the size stays the same.
    return {m_view->viewport()->mapToGlobal(row.topLeft()), row.size()};
}

QAccessible::Role CLogLineAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State CLogLineAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
    {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    if (m_view->CurrentRow() == m_nRow)
    {
        state.selected = true;
        state.focused = m_view->hasFocus();
    }
    // Invisible means the list itself is not shown; offscreen means the list is shown but this row
    // is scrolled out of it.
    if (!m_view->isVisible())
    {
        state.invisible = true;
    }
    else if (!m_view->RowRect(static_cast<std::size_t>(m_nRow))
                  .intersects(m_view->viewport()->rect()))
    {
        state.offscreen = true;
    }
    return state;
}
