#include "common/log/LogWindow.h"

#include <QKeyEvent>
#include <QResizeEvent>

CLogWindow::CLogWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Closing the log never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void CLogWindow::SetList(QWidget* list)
{
    m_pList = list;
    m_sizeTemplate = size();
}

void CLogWindow::keyPressEvent(QKeyEvent* event)
{
    const bool bPlain = event->modifiers() == Qt::NoModifier ||
                        (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (bPlain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
    {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CLogWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The resize that showing the window delivers keeps the template size and
    // does not count; any change of size does.
    if (!m_bResized && event->size() != m_sizeTemplate)
        m_bResized = true;
    if (m_bResized)
        OnSize();
}

void CLogWindow::OnSize()
{
    if (m_pList)
        m_pList->setGeometry(rect());
}
