#pragma once

#include <QApplication>
#include <QWidget>

// The first shown top-level window of type T (a dialog, box or picker), owned by
// `owner` when one is named; null while there is none. Boxes and dialogs run
// modal to their owner only, so the toolkit's active modal widget does not name
// them.
template <typename T> T* FindShownWindow(const QWidget* owner = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
        auto* window = qobject_cast<T*>(widget);
        if (window && window->isVisible() && (!owner || window->parentWidget() == owner))
        {
            return window;
        }
    }
    return nullptr;
}
