#pragma once

#include <QDialog>
#include <QSize>

// The log output window itself: a modeless dialog that closing, Enter and Esc
// only hide, and whose list fills the client area from the first resize on;
// until then the list keeps its place in the template.
class CLogWindow : public QDialog
{
    Q_OBJECT
public:
    CLogWindow();

    // The list that follows the window's size. Call once the window has its
    // template size.
    void SetList(QWidget* list);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSize();

    QWidget* m_pList = nullptr;
    QSize m_sizeTemplate;
    bool m_bResized = false;
};
