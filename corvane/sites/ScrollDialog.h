#pragma once

#include <QDialog>

class QScrollBar;

// A dialog whose whole content, every child window included, moves up and down
// under a vertical scroll bar of its own, so that site panels below the visible
// area can be reached without the dialog growing. The range follows the content:
// whenever a control of it appears, goes, moves or changes its size, and when the
// dialog changes its size, the highest position is the one that shows the lowest
// control's last row; a bar with nothing to scroll is disabled. The bar stays at the right
// edge, above the content, and works with the mouse and the wheel; every action
// on it goes through OnVScroll. A control that takes the focus from the
// keyboard (Tab) or the program outside the visible part is scrolled into view
// the same way; a mouse click scrolls nothing.
class CScrollDialog : public QDialog
{
    Q_OBJECT
public:
    // The scroll notification codes.
    enum ScrollCode
    {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
        SB_ENDSCROLL = 8,
    };

    explicit CScrollDialog(QWidget* parent = nullptr);
    ~CScrollDialog() override;

    // Turns scrolling on: the range of the content, page 50, position 0. The bar
    // takes its width beside the content: a dialog of fixed size grows by it.
    void InitScrollBars();

    // The vertical scroll notification: `nPos` is the track position.
    void OnVScroll(int nSBCode, int nPos);

    // The bar; hidden until InitScrollBars. Its maximum is the highest position.
    QScrollBar* VerticalScrollBar() const;

    int m_nScrollBars = 0; // bit 0: vertical scrolling is on
    int m_nLineStep = 5;   // pixels per unit of scroll position

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnBarAction(int action);
    // Brings `now`, a control of this dialog that took the focus, into view.
    void ScrollIntoView(QWidget* now);
    // Moves every child window except the bar by `dy` pixels (down when positive).
    void MoveContent(int dy);
    void PlaceBar();
    // Measures the content again; a position beyond the new range moves back.
    void UpdateScrollRange();

    QScrollBar* m_pBar = nullptr;
    bool m_bMoving = false; // MoveContent is moving the children
};
