/*
 * Draws the store's lines as a scrolling list and handles selection by mouse and keyboard. The
 * view keeps no text and reads the store at each paint, so whoever changes the store must then
 * call LinesAppended or LinesCleared to bring scroll bars and selection into step. The vertical
 * bar counts rows, its value being the index of the top row, while the horizontal bar counts
 * pixels. The widest text is learned only from painted rows, so the horizontal range can grow as
 * the operator scrolls.
 */
#include "common/log/LogListView.h"

#include "common/log/LogLineStore.h"
#include "common/log/LogScrollBar.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

namespace
{

constexpr int kTextIndent = 2;
constexpr int kTextFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs;
// Only the start of a huge line is painted and measured, so that one such line
// cannot stall painting; copying and screen readers still get all of it.
constexpr std::size_t kMaxPaintedBytes = std::size_t{16} << 10;

// Scroll bars and accessibility events take int. A larger count stops at INT_MAX instead of
// turning negative.
int ClampToInt(std::size_t value)
{
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

} // namespace

CLogListView::CLogListView(const CLogLineStore& store, QWidget* parent)
    : QAbstractScrollArea(parent), m_store(store)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBar(new CLogScrollBar(this));
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollRanges();
}

CLogListView::~CLogListView() = default;

std::size_t CLogListView::Count() const
{
    return m_store.Count();
}

QString CLogListView::LineText(std::size_t row) const
{
    if (row >= Count())
    {
        return {};
    }
    const std::string_view line = m_store.Line(row);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

int CLogListView::RowHeight() const
{
    // Never 0, because other methods divide by the row height.
    return std::max(1, fontMetrics().height());
}

std::size_t CLogListView::TopRow() const
{
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

std::size_t CLogListView::FullRowsInView() const
{
    return static_cast<std::size_t>(std::max(0, viewport()->height()) / RowHeight());
}

QRect CLogListView::RowRect(std::size_t row) const
{
    // With top row 100 and rows 16 pixels high, row 103 starts at y = 48 and row 99 at y = -16.
    // The product is worked out in long long, since millions of rows times their height can exceed
    // an int.
    const long long y = (static_cast<long long>(row) - static_cast<long long>(TopRow())) *
                        static_cast<long long>(RowHeight());
    // Half the int range leaves room to add a height or an offset without overflow, and a row that
    // far away is still outside the viewport.
    const long long clamped = std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2);
    return {0, static_cast<int>(clamped), viewport()->width(), RowHeight()};
}

std::ptrdiff_t CLogListView::RowAt(QPoint pos) const
{
    if (pos.y() < 0 || pos.x() < 0 || pos.x() >= viewport()->width())
    {
        return kNoRow;
    }
    // A row cut off by the bottom edge can be hit too; the empty space below the last line gives
    // kNoRow.
    const std::size_t row = TopRow() + static_cast<std::size_t>(pos.y() / RowHeight());
    return row < Count() ? static_cast<std::ptrdiff_t>(row) : kNoRow;
}

void CLogListView::UpdateScrollRanges()
{
    QScrollBar* vbar = verticalScrollBar();
    vbar->setPageStep(std::max(1, ClampToInt(FullRowsInView())));
    vbar->setRange(0, VerticalMaximum());

    const int width = viewport()->width();
    QScrollBar* hbar = horizontalScrollBar();
    hbar->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    hbar->setPageStep(std::max(1, width));
    hbar->setRange(0, std::max(0, m_nWidest - width));
}

// The largest top row is the one that puts the last line at the bottom as a whole row: 100 lines
// with 30 whole rows give 70, which shows rows 70 to 99. When everything fits it is 0.
int CLogListView::VerticalMaximum() const
{
    const std::size_t count = Count();
    const std::size_t fullRows = FullRowsInView();
    return count > fullRows ? ClampToInt(count - fullRows) : 0;
}

void CLogListView::LinesAppended(std::size_t oldCount)
{
    // The position is compared with the old maximum, before the range is widened below; afterwards
    // a view at the bottom would look as if it had been scrolled up.
    QScrollBar* vbar = verticalScrollBar();
    // A view at the bottom (or never scrolled) follows the new lines; one the
    // operator scrolled up, or holds by its slider, stays where it is.
    const bool bFollow = vbar->value() >= vbar->maximum() && !vbar->isSliderDown();
    if (vbar->maximum() > 0)
    {
        // The bar is already shown, so nothing needs laying out: without the
        // signal the scroll area does not lay out and repaint both bars again
        // for every batch of lines.
        const QSignalBlocker quiet(vbar);
        vbar->setRange(0, VerticalMaximum());
    }
    else
    {
        UpdateScrollRanges();
    }
    if (bFollow && vbar->value() < vbar->maximum())
    {
        // The scroll repaints the whole view.
        vbar->setValue(vbar->maximum());
        return;
    }
    // Only rows that land in the empty space below the last line need painting.
    const std::size_t top = TopRow();
    const std::size_t firstNew = std::max(oldCount, top);
    // The extra 1 takes in the row cut off at the bottom edge. With top row 0 and 20 whole rows, a
    // first new row of 20 still needs painting and one of 21 does not.
    if (firstNew < top + FullRowsInView() + 1 && firstNew < Count())
    {
        const QRect rowRect = RowRect(firstNew);
        viewport()->update(0, rowRect.top(), viewport()->width(),
                           viewport()->height() - rowRect.top());
    }
}

void CLogListView::LinesCleared()
{
    // A row number kept from before the clear would point at nothing, and later at an unrelated
    // new line.
    m_nCurrentRow = kNoRow;
    // Widths are only ever raised while painting, so this reset is what lets the horizontal range
    // shrink again.
    m_nWidest = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollRanges();
    viewport()->update();
}

void CLogListView::UpdateRow(std::ptrdiff_t row)
{
    if (row != kNoRow)
    {
        viewport()->update(RowRect(static_cast<std::size_t>(row)));
    }
}

void CLogListView::SetCurrentRow(std::ptrdiff_t row)
{
    // A row outside the list clears the selection instead of leaving the old one in place.
    if (row < kNoRow || (row != kNoRow && static_cast<std::size_t>(row) >= Count()))
    {
        row = kNoRow;
    }
    if (row == m_nCurrentRow)
    {
        return;
    }
    // Both rows are repainted, the old one to lose the highlight and the new one to gain it.
    UpdateRow(m_nCurrentRow);
    m_nCurrentRow = row;
    UpdateRow(m_nCurrentRow);
    if (row != kNoRow && QAccessible::isActive())
    {
        QAccessibleEvent focus(this, QAccessible::Focus);
        // The child number is the row itself, which is the index CLogListAccessible::child takes.
        focus.setChild(ClampToInt(static_cast<std::size_t>(row)));
        QAccessible::updateAccessibility(&focus);
    }
}

void CLogListView::EnsureVisible(std::size_t row)
{
    const std::size_t top = TopRow();
    // Counted as at least one row: in a view lower than a single row, a count of 0 would scroll
    // one row past the wanted one.
    const std::size_t fullRows = std::max<std::size_t>(1, FullRowsInView());
    if (row < top)
    {
        verticalScrollBar()->setValue(ClampToInt(row));
    }
    else if (row >= top + fullRows)
    {
        // Scrolls just far enough to make the row the last whole one: row 50 with 20 whole rows
        // gives top row 31, showing 31 to 50. A row already wholly in view causes no scrolling.
        verticalScrollBar()->setValue(ClampToInt(row - fullRows + 1));
    }
}

void CLogListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const int rowHeight = RowHeight();
    const QRect dirty = event->rect();
    const std::size_t count = Count();
    const std::size_t top = TopRow();
    // Only rows touched by the dirty rectangle are drawn, so the cost does not depend on the
    // length of the log. With rows 16 pixels high, y from 32 to 63 covers top + 2 and top + 3.
    const std::size_t first = top + static_cast<std::size_t>(std::max(0, dirty.top()) / rowHeight);
    const std::size_t last =
        top + static_cast<std::size_t>(std::max(0, dirty.bottom()) / rowHeight);
    const int viewWidth = viewport()->width();
    const int x = kTextIndent - horizontalScrollBar()->value();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    int widest = m_nWidest;
    for (std::size_t row = first; row <= last && row < count; ++row)
    {
        const QRect rowRect = RowRect(row);
        const bool selected = static_cast<std::ptrdiff_t>(row) == m_nCurrentRow;
        if (selected)
        {
            painter.fillRect(rowRect, palette().brush(group, QPalette::Highlight));
        }
        painter.setPen(
            palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const std::string_view line = m_store.Line(row);
        // The limit counts bytes and may split a character; the decoder then puts a replacement
        // character there.
        const QString text = QString::fromUtf8(
            line.data(), static_cast<qsizetype>(std::min(line.size(), kMaxPaintedBytes)));
        QRect textBounds;
        painter.drawText(QRect(x, rowRect.top(), viewWidth - x, rowHeight), kTextFlags, text,
                         &textBounds);
        // The bounds cover text running past the right edge as well, which is the part the
        // horizontal bar has to reach. The indent is counted on both sides.
        widest = std::max(widest, textBounds.width() + 2 * kTextIndent);
    }
    if (widest > m_nWidest)
    {
        m_nWidest = widest;
        // The range changes after painting: a scroll bar that appears resizes the viewport.
        if (!m_bRangeUpdateQueued)
        {
            // One queued update serves all paints that happen before it runs, because it reads
            // m_nWidest only then.
            m_bRangeUpdateQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this]
                {
                    m_bRangeUpdateQueued = false;
                    UpdateScrollRanges();
                },
                Qt::QueuedConnection);
        }
    }
}

// Also the viewport's resizes (a bar that appears): a view at the bottom stays there.
void CLogListView::resizeEvent(QResizeEvent* event)
{
    QScrollBar* vbar = verticalScrollBar();
    // Taken before the ranges change. With 100 lines, shrinking from 30 to 20 whole rows raises
    // the maximum from 70 to 80, and a view at 70 would no longer count as being at the bottom.
    const bool bAtBottom = vbar->value() >= vbar->maximum();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
    if (bAtBottom)
    {
        vbar->setValue(vbar->maximum());
    }
}

void CLogListView::mousePressEvent(QMouseEvent* event)
{
    const std::ptrdiff_t row = RowAt(event->position().toPoint());
    // A press on the empty space below the last line keeps the selection.
    if (row != kNoRow)
    {
        SetCurrentRow(row);
    }
    event->accept();
}

void CLogListView::keyPressEvent(QKeyEvent* event)
{
    const std::size_t count = Count();
    // A page keeps one row of the last view in sight, as list boxes do.
    const std::size_t fullRows = FullRowsInView();
    // With 20 whole rows a page moves 19; a view of one row or less still moves by 1, so the key
    // is not without effect.
    const std::size_t page = fullRows > 1 ? fullRows - 1 : 1;
    const bool bNone = m_nCurrentRow == kNoRow;
    const std::size_t current = bNone ? 0 : static_cast<std::size_t>(m_nCurrentRow);
    std::size_t target = 0;
    switch (event->key())
    {
    case Qt::Key_Up:
        target = bNone || current == 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = bNone ? 0 : current + 1;
        break;
    case Qt::Key_PageUp:
        // Compared before subtracting, since the unsigned difference would wrap round to a huge
        // row.
        target = bNone || current < page ? 0 : current - page;
        break;
    case Qt::Key_PageDown:
        target = bNone ? 0 : current + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        // One past the last row; the limit below brings this to the last line, as it does for Down
        // and PageDown beyond the end.
        target = count;
        break;
    default:
        // Left and Right end up here, and the base class scrolls horizontally for them.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    if (count == 0)
    {
        return;
    }
    // Safe to subtract only because an empty list has already returned.
    target = std::min(target, count - 1);
    SetCurrentRow(static_cast<std::ptrdiff_t>(target));
    EnsureVisible(target);
}

void CLogListView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
    {
        // Widths measured in the old font no longer hold; the repaint measures the visible rows
        // again.
        m_nWidest = 0;
        UpdateScrollRanges();
        viewport()->update();
    }
}

void CLogListView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The selected row has different colours with and without the focus, so it is the one row to
    // repaint, here and when the focus leaves.
    UpdateRow(m_nCurrentRow);
}

void CLogListView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    UpdateRow(m_nCurrentRow);
}

void CLogListView::scrollContentsBy(int, int)
{
    // The distances passed in are scroll bar steps, which vertically are rows and not pixels, so
    // they are not used to shift the picture; the whole viewport is painted again.
    viewport()->update();
}
