#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class CLogCommands;
class CLogFindBar;
class CLogListView;
class QAction;
class QMenu;

// The log output window itself: a modeless dialog that closing, Enter and Esc
// only hide, and whose list fills the client area from the first resize on;
// until then the list keeps its place in the template. First shown beside its
// owner (`PlaceLogWindow`), it comes back where and as large as it was when
// hidden. Its context menu copies, saves and clears the
// lines; Ctrl+F opens the find field below the list.
class CLogWindow : public QDialog
{
    Q_OBJECT
public:
    CLogWindow();

    // The list that follows the window's size and the commands it offers. Call
    // once the window has its template size.
    void SetList(CLogListView* list, CLogCommands* commands);

    void setVisible(bool visible) override;

    // The context menu's items: "复制", "全部复制", "保存日志...", "清空".
    QList<QAction*> MenuActions() const;
    // Null until Ctrl+F first opens it.
    CLogFindBar* FindBar() const { return m_pFindBar; }
    // Opens the context menu at `pos` (list viewport coordinates) without waiting.
    QMenu* PopupMenu(QPoint pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* AddAction(const QString& text, const QKeySequence& shortcut);
    void OpenFindBar();
    void Find(bool forward);
    void OnSize();
    void PlaceBesideOwner();

    CLogListView* m_pList = nullptr;
    CLogCommands* m_pCommands = nullptr;
    CLogFindBar* m_pFindBar = nullptr;
    QAction* m_actCopy = nullptr;
    QAction* m_actCopyAll = nullptr;
    QAction* m_actSave = nullptr;
    QAction* m_actClear = nullptr;
    QMenu* m_pMenu = nullptr;
    QSize m_sizeTemplate;
    QRect m_rectListTemplate;
    bool m_bResized = false;
    // Where the window was when it was last hidden.
    QRect m_rectKept;
    bool m_bKept = false;
};
