#include "common/log/LogWindow.h"

#include "common/log/LogCommands.h"
#include "common/log/LogFindBar.h"
#include "common/log/LogListView.h"
#include "common/log/LogPlacement.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>

// CustomizeWindowHint drops the default decorations, so the title bar gets only the system menu
// and the close button named here.
CLogWindow::CLogWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Closing the log never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

// Adding the action to the window is what makes its shortcut work, even for actions that are in no
// menu. The shortcut context covers the window and its children, so it also works while the list
// has the focus.
QAction* CLogWindow::AddAction(const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
}

void CLogWindow::SetList(CLogListView* list, CLogCommands* commands)
{
    m_pList = list;
    m_pCommands = commands;
    m_sizeTemplate = size();
    m_rectListTemplate = list->geometry();
    // Never narrower than the find bar needs, so that its buttons never cover the
    // field; the bar is made only when first opened.
    setMinimumWidth(CLogFindBar(this).minimumSizeHint().width());

    m_actCopy = AddAction(QStringLiteral("复制"), QKeySequence::Copy);
    m_actCopyAll = AddAction(QStringLiteral("全部复制"), {});
    m_actSave = AddAction(QStringLiteral("保存日志..."), QKeySequence::Save);
    m_actClear = AddAction(QStringLiteral("清空"), {});
    connect(m_actCopy, &QAction::triggered, this, [this] { m_pCommands->CopySelected(); });
    connect(m_actCopyAll, &QAction::triggered, this, [this] { m_pCommands->CopyAll(); });
    connect(m_actSave, &QAction::triggered, this, [this] { m_pCommands->Save(); });
    connect(m_actClear, &QAction::triggered, this, [this] { m_pCommands->Clear(); });
    m_pMenu = new QMenu(this);
    m_pMenu->addActions(MenuActions());
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CLogWindow::PopupMenu);
    // The Menu key and Shift+F10 open the menu at the selected line, whatever
    // the platform makes of them.
    QAction* menuKey = AddAction({}, QKeySequence(Qt::Key_Menu));
    menuKey->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    connect(menuKey, &QAction::triggered, this,
            [this]
            {
                const std::ptrdiff_t row = m_pList->CurrentRow();
                const QRect rect = row == CLogListView::kNoRow
                                       ? QRect()
                                       : m_pList->RowRect(static_cast<std::size_t>(row));
                PopupMenu(rect.isValid() && m_pList->viewport()->rect().intersects(rect)
                              ? rect.center()
                              : QPoint(0, 0));
            });

    connect(AddAction({}, QKeySequence::Find), &QAction::triggered, this, &CLogWindow::OpenFindBar);
    connect(AddAction({}, QKeySequence::FindNext), &QAction::triggered, this,
            [this] { Find(true); });
    connect(AddAction({}, QKeySequence::FindPrevious), &QAction::triggered, this,
            [this] { Find(false); });
}

QList<QAction*> CLogWindow::MenuActions() const
{
    return {m_actCopy, m_actCopyAll, m_actSave, m_actClear};
}

QMenu* CLogWindow::PopupMenu(QPoint pos)
{
    m_actCopy->setEnabled(m_pList->CurrentRow() != CLogListView::kNoRow);
    const bool bAny = m_pList->Count() > 0;
    m_actCopyAll->setEnabled(bAny);
    m_actClear->setEnabled(bAny);
    // QMenu takes screen coordinates, while the position given is relative to the viewport.
    m_pMenu->popup(m_pList->viewport()->mapToGlobal(pos));
    return m_pMenu;
}

void CLogWindow::OpenFindBar()
{
    // Made when first asked for: most windows never search.
    if (!m_pFindBar)
    {
        m_pFindBar = new CLogFindBar(this);
        connect(m_pFindBar, &CLogFindBar::FindRequested, this, &CLogWindow::Find);
        connect(m_pFindBar, &CLogFindBar::Closed, this,
                [this]
                {
                    OnSize();
                    m_pList->setFocus(Qt::OtherFocusReason);
                });
    }
    m_pFindBar->Open();
    // Must follow Open, because OnSize makes room only for a bar that is visible.
    OnSize();
}

void CLogWindow::Find(bool forward)
{
    const QString text = m_pFindBar ? m_pFindBar->Text() : QString();
    if (text.isEmpty())
    {
        OpenFindBar();
        return;
    }
    switch (m_pCommands->Find(text, forward))
    {
    case CLogCommands::FindResult::Found:
        m_pFindBar->SetStatus({});
        break;
    case CLogCommands::FindResult::FoundAfterWrapping:
        m_pFindBar->SetStatus(forward ? QStringLiteral("已查到末尾，从开头继续查找。")
                                      : QStringLiteral("已查到开头，从末尾继续查找。"));
        break;
    case CLogCommands::FindResult::NotFound:
        m_pFindBar->SetStatus(QStringLiteral("未找到“%1”。").arg(text));
        break;
    }
    OnSize(); // a note may need a line more
}

void CLogWindow::setVisible(bool visible)
{
    if (!visible && isVisible())
    {
        m_rectKept = geometry();
        m_bKept = true;
    }
    else if (visible && !isVisible() && m_bKept)
    {
        // Placed by the program, so showing does not centre it on its owner again.
        setGeometry(m_rectKept);
    }
    else if (visible && !isVisible())
    {
        PlaceBesideOwner();
    }
    QDialog::setVisible(visible);
}

// Centred on its owner, the window would hide the owner's buttons, and without a
// window manager the operator could not move it away.
void CLogWindow::PlaceBesideOwner()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible() || !owner->screen())
    {
        return;
    }
    // The log window's frame is taken to be as wide as its owner's.
    const QRect screen = owner->screen()->availableGeometry();
    QRect ownerFrame = owner->frameGeometry();
    const QPoint inset = owner->geometry().topLeft() - ownerFrame.topLeft();
    const QSize border = ownerFrame.size() - owner->geometry().size();
    // Where the screen could hold both, the owner moves aside rather than have the
    // window shrunk to a strip that cuts every line.
    const QRect moved = MakeRoomForLog(screen, ownerFrame, size() + border);
    if (moved != ownerFrame)
    {
        parentWidget()->window()->move(moved.topLeft());
        ownerFrame = moved;
    }
    const QRect frame = PlaceLogWindow(screen, ownerFrame, size() + border);
    setGeometry(QRect(frame.topLeft() + inset, frame.size() - border));
}

void CLogWindow::keyPressEvent(QKeyEvent* event)
{
    // The Enter key of the keypad carries KeypadModifier and still counts as plain, while
    // Ctrl+Enter is left to QDialog.
    const bool bPlain = event->modifiers() == Qt::NoModifier ||
                        (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (bPlain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
    {
        // QDialog's own handling of Enter clicks a default button, so the window is closed here
        // without needing one.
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
    {
        m_bResized = true;
    }
    OnSize();
}

void CLogWindow::OnSize()
{
    if (!m_pList)
    {
        return;
    }
    QRect listRect = m_bResized ? rect() : m_rectListTemplate;
    if (m_pFindBar && m_pFindBar->isVisible())
    {
        const int barHeight = m_pFindBar->hasHeightForWidth() ? m_pFindBar->heightForWidth(width())
                                                              : m_pFindBar->sizeHint().height();
        m_pFindBar->setGeometry(0, height() - barHeight, width(), barHeight);
        listRect.setBottom(std::min(listRect.bottom(), height() - barHeight - 1));
    }
    m_pList->setGeometry(listRect);
}
