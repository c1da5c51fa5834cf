#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <unordered_map>

class CLogListView;

// What screen readers and GUI tests see of the log list: a list whose items are
// the lines. Item interfaces are made when first asked for and kept until the
// list goes away.
class CLogListAccessible : public QAccessibleWidget
{
public:
    explicit CLogListAccessible(CLogListView* view);
    ~CLogListAccessible() override;

    // Makes Qt ask this class for every CLogListView (user-interface thread).
    static void Install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
    CLogListView* View() const;

    mutable std::unordered_map<int, QAccessible::Id> m_mapChildIds;
};
