#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <cstddef>

class CLogLineStore;

// The list of log lines: paints only the rows in view straight from the line
// store, so a million lines cost what a page does. Unsorted, single selection,
// one row per line whatever the line holds. New lines never move the selection;
// they keep the last line in view while the view is at the bottom, and leave a
// view the operator scrolled up where it is. Copying and the other commands are
// the window's.
class CLogListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr std::ptrdiff_t kNoRow = -1;

    explicit CLogListView(const CLogLineStore& store, QWidget* parent = nullptr);
    ~CLogListView() override;

    // Called after lines were appended to the store; `oldCount` lines were there before.
    void LinesAppended(std::size_t oldCount);
    // Called after the store was emptied: no selection, the view back at the top.
    void LinesCleared();

    const CLogLineStore& Store() const { return m_store; }
    std::size_t Count() const;
    QString LineText(std::size_t row) const;

    std::ptrdiff_t CurrentRow() const { return m_nCurrentRow; }
    void SetCurrentRow(std::ptrdiff_t row);
    std::size_t TopRow() const;
    void EnsureVisible(std::size_t row);

    int RowHeight() const;
    // Viewport coordinates.
    QRect RowRect(std::size_t row) const;
    std::ptrdiff_t RowAt(QPoint pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::size_t FullRowsInView() const;
    int VerticalMaximum() const;
    void UpdateScrollRanges();
    void UpdateRow(std::ptrdiff_t row);

    const CLogLineStore& m_store;
    std::ptrdiff_t m_nCurrentRow = kNoRow;
    int m_nWidest = 0; // widest line painted so far, margins included
    bool m_bRangeUpdateQueued = false;
};
