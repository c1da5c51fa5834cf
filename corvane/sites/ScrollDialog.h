#pragma once

#include <QDialog>

class QScrollBar;

// A dialog whose whole content, every child window included, moves up and down
// under a vertical scroll bar of its own, so that site panels below the visible
// area can be reached without the dialog growing.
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

    // Turns scrolling on: range 0 to 200, page 50, position 0.
    void InitScrollBars();

    // The vertical scroll notification: `nPos` is the track position.
    void OnVScroll(int nSBCode, int nPos);

    QScrollBar* VerticalScrollBar() const;

    int m_nScrollBars = 0; // bit 0: vertical scrolling is on
    int m_nLineStep = 5;   // pixels per unit of scroll position
};
