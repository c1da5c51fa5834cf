/*
 * Draws a multi-column list whose rows are painted by hand and whose cells can be edited in place.
 * A double click records the cell in m_nRow and m_nCol and lays one shared edit box over it; when
 * the box loses the focus, its text goes into the recorded cell, the column is refitted and the
 * registered hook is called. Columns have to be set before rows are added or a column is made
 * editable, because both are checked against m_nColumnCount. Positions are worked out in the
 * viewport and then shifted, since the box is a child of the list and not of its viewport.
 */
#include "tessaly/ui/ListCtrlST.h"

#include "tessaly/res/TessalyIds.h"
#include "tessaly/ui/DialogKeys.h"
#include "tessaly/ui/ListEditST.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{

// Fitting a column and widening it in drawRow both add this, so a freshly widened column is wider
// than its text and the next paint leaves it alone.
constexpr int kColumnPadding = 20;
constexpr int kEditBoxInset = 4;
constexpr std::uint32_t kEditBoxChars = 256;
const QColor kHighlight(90, 162, 0);
const QColor kGridLine(208, 208, 208);

// The font of a device context taken for the list window as it comes, without
// the list's own font: the platform's plain font.
QFontMetrics PlainFontMetrics()
{
    return QFontMetrics(QGuiApplication::font());
}

Qt::Alignment HeaderAlignment(int nFormat)
{
    switch (nFormat)
    {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

CListCtrlST::CListCtrlST(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setColumnCount(0);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

CListCtrlST::~CListCtrlST() = default;

void CListCtrlST::SetCellChangedProc(CellChangedProc pfn, void* pUser)
{
    m_pfnCellChanged = pfn;
    m_pCellChangedUser = pUser;
}

void CListCtrlST::SetGridLines(bool bOn)
{
    m_bGridLines = bOn;
    viewport()->update();
}

// Starts the column records afresh, so a column made editable earlier has to go through
// SetColumnEditBox again. Widths come from the plain font here, while AutoSizeColumn measures with
// the list's own font, so the two can give different widths for the same header.
bool CListCtrlST::SetColumns(const std::vector<std::string>& headers, int nFormat)
{
    const QFontMetrics metrics = PlainFontMetrics();
    m_nColumnCount = static_cast<int>(headers.size());
    setColumnCount(m_nColumnCount);
    m_columns.clear();
    for (int i = 0; i < m_nColumnCount; ++i)
    {
        const QString text = QString::fromStdString(headers[static_cast<std::size_t>(i)]);
        headerItem()->setText(i, text);
        headerItem()->setTextAlignment(i, HeaderAlignment(nFormat));
        setColumnWidth(i, metrics.horizontalAdvance(text) + kColumnPadding);
        // One record per column, in column order: the range checks elsewhere use m_nColumnCount
        // and then index m_columns directly. Editor 0 means the column starts out not editable.
        m_columns.push_back(ColumnInfo{static_cast<std::uint32_t>(i), 0, 0, 0xFFFFFFFF});
    }
    m_headers = headers;
    return true;
}

bool CListCtrlST::SetColumnEditBox(int nCol)
{
    if (nCol < 0 || nCol >= m_nColumnCount)
    {
        return false;
    }
    ColumnInfo& info = m_columns[static_cast<std::size_t>(nCol)];
    info.nEditor = 1;
    info.nFilterMode = 0;
    info.nMaxChars = kEditBoxChars;
    if (!m_pEditCell)
    {
        // One box serves all editable columns; BeginCellEdit loads the column's limits into it at
        // each opening. The list is its parent and so deletes it.
        m_pEditCell = new CListEditST(this);
        m_pEditCell->setObjectName(QString::number(IDC_EDIT_CELL));
        m_pEditCell->setAccessibleName(QStringLiteral("单元格编辑框"));
        m_pEditCell->setFrame(false);
        // No font of its own: it shows the platform's plain font, not the list's.
        m_pEditCell->setFont(QGuiApplication::font());
        m_pEditCell->hide();
        connect(m_pEditCell, &CListEditST::FocusLost, this, &CListCtrlST::EndCellEdit);
    }
    return true;
}

void CListCtrlST::SetRowHeight()
{
    // Multiplied before it is divided, so only the end result is cut: a font height of 17 gives 51
    // / 2 = 25.
    m_nRowHeight = PlainFontMetrics().height() * 3 / 2;
    MeasureItem();
}

// Brings rows added before the height was set into line; rows added later get theirs in AddRow.
void CListCtrlST::MeasureItem()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
    {
        ApplyRowHeight(topLevelItem(i));
    }
    doItemsLayout();
}

void CListCtrlST::ApplyRowHeight(QTreeWidgetItem* item) const
{
    // Until SetRowHeight has run the height is 0 and rows keep the one Qt works out.
    if (m_nRowHeight <= 0)
    {
        return;
    }
    for (int col = 0; col < m_nColumnCount; ++col)
    {
        // Only the height counts in this hint, as column widths are set through the header.
        item->setSizeHint(col, QSize(0, m_nRowHeight));
    }
}

bool CListCtrlST::AddRow(const std::vector<std::string>& texts)
{
    if (static_cast<int>(texts.size()) != m_nColumnCount)
    {
        return false;
    }
    auto* item = new QTreeWidgetItem;
    for (int col = 0; col < m_nColumnCount; ++col)
    {
        item->setText(col, QString::fromStdString(texts[static_cast<std::size_t>(col)]));
    }
    // The height goes on before the item joins the list, so its first layout already uses it. From
    // addTopLevelItem on, the list owns the item.
    ApplyRowHeight(item);
    addTopLevelItem(item);
    return true;
}

bool CListCtrlST::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= topLevelItemCount())
    {
        return false;
    }
    // takeTopLevelItem hands ownership back, so the item has to be deleted here.
    delete takeTopLevelItem(nRow);
    return true;
}

// Measures with the font drawRow paints with and can narrow a column as well as widen it: a widest
// text of 80 pixels gives 100. It visits every row, and EndCellEdit calls it on each commit, so a
// commit costs more the longer the list is.
bool CListCtrlST::AutoSizeColumn(int nCol)
{
    if (nCol < 0 || nCol >= m_nColumnCount)
    {
        return false;
    }
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(
        QString::fromStdString(m_headers[static_cast<std::size_t>(nCol)]));
    for (int row = 0; row < topLevelItemCount(); ++row)
    {
        widest = std::max(widest, metrics.horizontalAdvance(topLevelItem(row)->text(nCol)));
    }
    setColumnWidth(nCol, widest + kColumnPadding);
    return true;
}

void CListCtrlST::TrackClickedRow(const QPoint& point)
{
    const QModelIndex hit = indexAt(point);
    // A click below the last row hits nothing and leaves the current row as it was.
    if (hit.isValid())
    {
        m_nRow = hit.row();
    }
}

void CListCtrlST::BeginCellEdit(const QPoint& point)
{
    const QModelIndex hit = indexAt(point);
    if (!hit.isValid())
    {
        return;
    }
    // The cell becomes the current one even when its column has no editor; in that case no box
    // opens.
    m_nRow = hit.row();
    m_nCol = hit.column();
    const ColumnInfo& info = m_columns[static_cast<std::size_t>(m_nCol)];
    if (info.nEditor == 1 && m_pEditCell)
    {
        // The limit goes in before the text, so a cell text longer than the column allows is cut
        // as it is loaded.
        m_pEditCell->m_nMaxChars = static_cast<int>(info.nMaxChars);
        m_pEditCell->setMaxLength(m_pEditCell->m_nMaxChars);
        m_pEditCell->m_nFilterMode = info.nFilterMode;
        m_pEditCell->setGeometry(EditBoxRect());
        m_pEditCell->setText(topLevelItem(m_nRow)->text(m_nCol));
        m_pEditCell->show();
        m_pEditCell->raise();
        m_pEditCell->selectAll();
        // The commit hangs on losing the focus, so the box has to receive it first. The list loses
        // it at the same moment, which makes drawRow paint the selected row plain.
        m_pEditCell->setFocus(Qt::MouseFocusReason);
    }
    viewport()->repaint();
}

void CListCtrlST::EndCellEdit()
{
    if (!m_pEditCell)
    {
        return;
    }
    // A local copy, because the hook is given a pointer to it. The cell is stored and the box
    // hidden before the hook runs, so a hook that reads the cell gets the new text.
    const std::string text = m_pEditCell->text().toStdString();
    SetItemText(m_nRow, m_nCol, text);
    AutoSizeColumn(m_nCol);
    m_pEditCell->hide();
    if (m_pfnCellChanged)
    {
        m_pfnCellChanged(m_pCellChangedUser, m_nRow, m_nCol, &text);
    }
}

int CListCtrlST::GetItemCount() const
{
    return topLevelItemCount();
}

std::string CListCtrlST::GetItemText(int nRow, int nCol) const
{
    // topLevelItem returns null for a row outside the list, which covers the row check. The empty
    // string returned then looks the same as an empty cell.
    const QTreeWidgetItem* item = topLevelItem(nRow);
    if (!item || nCol < 0 || nCol >= m_nColumnCount)
    {
        return {};
    }
    return item->text(nCol).toStdString();
}

void CListCtrlST::SetItemText(int nRow, int nCol, const std::string& text)
{
    QTreeWidgetItem* item = topLevelItem(nRow);
    if (!item || nCol < 0 || nCol >= m_nColumnCount)
    {
        return;
    }
    item->setText(nCol, QString::fromStdString(text));
}

QRect CListCtrlST::EditBoxRect() const
{
    const QTreeWidgetItem* item = topLevelItem(m_nRow);
    if (!item || m_nCol < 0 || m_nCol >= m_nColumnCount)
    {
        return {};
    }
    const QRect cell = visualItemRect(item);
    const int left = header()->sectionViewportPosition(m_nCol);
    // A column at x 100 and 80 wide, in a row at y 50 and 24 high, gives a box at (104, 54) of 72
    // by 16. The position already includes sideways scrolling; the shift below adds the viewport's
    // offset inside the list, such as the header's height.
    const QRect box(left + kEditBoxInset, cell.top() + kEditBoxInset,
                    columnWidth(m_nCol) - 2 * kEditBoxInset, cell.height() - 2 * kEditBoxInset);
    return box.translated(viewport()->geometry().topLeft());
}

void CListCtrlST::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    const QTreeWidgetItem* item = itemFromIndex(index);
    if (!item)
    {
        return;
    }
    // Without the focus a selected row looks plain, so it does not compete with
    // the open edit box.
    const bool highlighted = item->isSelected() && hasFocus();
    const QColor textColour = highlighted ? QColor(Qt::white) : QColor(Qt::black);
    const QColor background = highlighted ? kHighlight : QColor(Qt::white);

    const QRect row = option.rect;
    painter->save();
    painter->setFont(font());
    painter->setPen(textColour);

    // A text wider than its column widens the column as it is drawn.
    const QFontMetrics metrics(font());
    // Widening is finished for all columns before anything is painted, since one wider column
    // moves those to its right. A text of 90 pixels in a column of 80 makes it 110.
    for (int col = 0; col < m_nColumnCount; ++col)
    {
        const QString text = item->text(col);
        const int width = metrics.horizontalAdvance(text);
        if (width > columnWidth(col))
        {
            header()->resizeSection(col, width + kColumnPadding);
        }
    }
    const int rowLeft = header()->sectionViewportPosition(0);
    painter->fillRect(QRect(rowLeft, row.top(), header()->length(), row.height()), background);
    for (int col = 0; col < m_nColumnCount; ++col)
    {
        const QRect cell(header()->sectionViewportPosition(col), row.top(), columnWidth(col),
                         row.height());
        painter->drawText(cell.adjusted(5, 0, -1, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item->text(col));
        if (m_bGridLines)
        {
            painter->setPen(kGridLine);
            painter->drawLine(cell.topRight(), cell.bottomRight());
            painter->drawLine(cell.bottomLeft(), cell.bottomRight());
            // The next cell's text uses this pen, so the grid colour must not stay in it.
            painter->setPen(textColour);
        }
    }
    painter->restore();
}

void CListCtrlST::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
    {
        TrackClickedRow(event->position().toPoint());
    }
}

void CListCtrlST::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
    {
        // Runs after the base class has handled the click, so that the box is the last to take the
        // focus.
        BeginCellEdit(event->position().toPoint());
    }
}

// Enter and Esc belong to the dialog around the list.
void CListCtrlST::keyPressEvent(QKeyEvent* event)
{
    if (!LeaveDialogKeyToDialog(event))
    {
        QTreeWidget::keyPressEvent(event);
    }
}

void CListCtrlST::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // Highlighting depends on hasFocus(), so a change of focus has to repaint the rows although no
    // item changed.
    viewport()->update();
}

void CListCtrlST::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

// The edit box follows its cell across, not up and down.
void CListCtrlST::scrollContentsBy(int dx, int dy)
{
    // The base class moves the header's offset, from which EditBoxRect reads the column's
    // position; asked earlier, it would give the place before the scroll.
    QTreeWidget::scrollContentsBy(dx, dy);
    if (dx != 0 && m_pEditCell)
    {
        const QRect box = EditBoxRect();
        if (box.isValid())
        {
            m_pEditCell->setGeometry(box);
        }
        m_pEditCell->update();
    }
}
