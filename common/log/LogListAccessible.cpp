/*
 * Shows the log list to assistive tools as a list with one child per row. Qt calls the factory for
 * a widget's interface, and children are then made on demand and registered with Qt, while
 * m_mapChildIds keeps their ids by row so that a row gives the same object each time. Hit testing
 * and focus both go through child() and share that map.
 */
#include "common/log/LogListAccessible.h"

#include "common/log/LogLineAccessible.h"
#include "common/log/LogListView.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

CLogListAccessible::CLogListAccessible(CLogListView* view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

CLogListAccessible::~CLogListAccessible()
{
    // Without an application the cache itself is being torn down and frees them.
    if (!QCoreApplication::instance())
    {
        return;
    }
    for (const auto& [row, id] : m_mapChildIds)
    {
        QAccessible::deleteAccessibleInterface(id);
    }
}

void CLogListAccessible::Install()
{
    static bool s_bInstalled = false;
    if (s_bInstalled)
    {
        return;
    }
    s_bInstalled = true;
    QAccessible::installFactory(&CLogListAccessible::Factory);
}

QAccessibleInterface* CLogListAccessible::Factory(const QString& className, QObject* object)
{
    // Null for other classes lets Qt carry on with its other factories.
    if (className == QLatin1String("CLogListView") && object && object->isWidgetType())
    {
        return new CLogListAccessible(static_cast<CLogListView*>(object));
    }
    return nullptr;
}

CLogListView* CLogListAccessible::View() const
{
    return static_cast<CLogListView*>(widget());
}

int CLogListAccessible::childCount() const
{
    return static_cast<int>(std::min<std::size_t>(View()->Count(), INT_MAX));
}

QAccessibleInterface* CLogListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
    {
        return nullptr;
    }
    // The key is the row and not the text, so after the log is cleared an existing item stands for
    // whatever line next takes its row.
    const auto found = m_mapChildIds.find(index);
    if (found != m_mapChildIds.end())
    {
        return QAccessible::accessibleInterface(found->second);
    }
    auto* item = new CLogLineAccessible(View(), index);
    m_mapChildIds.emplace(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int CLogListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const CLogLineAccessible*>(child);
    if (!item)
    {
        return -1;
    }
    const auto found = m_mapChildIds.find(item->Row());
    // A matching row number does not prove that the item belongs to this list, since another list
    // has the same numbers; the registered interface must be the very same object.
    if (found == m_mapChildIds.end() || QAccessible::accessibleInterface(found->second) != child)
    {
        return -1;
    }
    return item->Row();
}

QAccessibleInterface* CLogListAccessible::childAt(int x, int y) const
{
    const CLogListView* view = View();
    // The point arrives in screen coordinates, while RowAt expects them relative to the viewport.
    const std::ptrdiff_t row = view->RowAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    return row == CLogListView::kNoRow ? nullptr : child(static_cast<int>(row));
}

QAccessibleInterface* CLogListAccessible::focusChild() const
{
    const std::ptrdiff_t row = View()->CurrentRow();
    return row == CLogListView::kNoRow ? nullptr : child(static_cast<int>(row));
}
