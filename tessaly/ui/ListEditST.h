#pragma once

#include <QLineEdit>

// The in-place edit box of CListCtrlST. It commits on every loss of the
// keyboard focus; Enter and Esc are not its business and go on to the dialog.
class CListEditST : public QLineEdit
{
    Q_OBJECT
public:
    explicit CListEditST(QWidget* parent = nullptr);

    int m_nMaxChars = -1;
    int m_nFilterMode = 0; // 0: any character

signals:
    void FocusLost();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
