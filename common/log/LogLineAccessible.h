/*
 * Declares the accessible item for a log row, which is tied to the view by row number and not to a
 * particular line.
 */
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class CLogListView;

// One line of the log list as an accessible list item; its name is the line.
class CLogLineAccessible : public QAccessibleInterface
{
public:
    CLogLineAccessible(CLogListView* view, int row);

    int Row() const { return m_nRow; }

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    // Turns null when the view is destroyed, so an item that outlives it does not follow a
    // dangling pointer.
    QPointer<CLogListView> m_view;
    // Counts from 0 and never changes; after a clear the same number may mean another line, or
    // none.
    int m_nRow;
};
