#pragma once

#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <vector>

class CListEditST;

// Called with every committed cell; `pText` is valid only during the call. The
// result is ignored.
using CellChangedProc = int (*)(void* pUser, int nRow, int nCol, const std::string* pText);

// How one column is edited.
struct ColumnInfo
{
    std::uint32_t nIndex = 0;
    std::int32_t nEditor = 0;     // 0: not editable, 1: edit box
    std::int32_t nFilterMode = 0; // typing filter of the edit box; 0: any character
    std::uint32_t nMaxChars = 0xFFFFFFFF;
};

// A report list that draws its own rows and lets the operator edit any cell in
// place: a double click opens an edit box over the cell, and the box commits on
// every loss of the keyboard focus, telling the owner through its hook. Texts are
// UTF-8.
class CListCtrlST : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CListCtrlST(QWidget* parent = nullptr);
    ~CListCtrlST() override;

    void SetCellChangedProc(CellChangedProc pfn, void* pUser);
    void SetGridLines(bool bOn);

    // One column per header, each as wide as its header in the list window's
    // plain font plus 20 pixels. `nFormat`: 0 left, 1 right, 2 centred.
    bool SetColumns(const std::vector<std::string>& headers, int nFormat);
    // False for a column outside the list; otherwise the column is edited through
    // the edit box, 256 characters at most.
    bool SetColumnEditBox(int nCol);
    // Rows one and a half times the plain font's height.
    void SetRowHeight();
    void MeasureItem();

    // False when the number of texts is not the number of columns.
    bool AddRow(const std::vector<std::string>& texts);
    // False for an index outside the rows. m_nRow is left as it was.
    bool DeleteRow(int nRow);
    // Widest text of the column (the header included) plus 20 pixels.
    bool AutoSizeColumn(int nCol);

    // Both take a point in the viewport.
    void BeginCellEdit(const QPoint& point);
    void TrackClickedRow(const QPoint& point);
    // Stores the edit box's text in the cell it was opened on, refits the column,
    // hides the box and calls the hook, also when the text did not change.
    void EndCellEdit();

    int GetItemCount() const;
    std::string GetItemText(int nRow, int nCol) const;
    void SetItemText(int nRow, int nCol, const std::string& text);
    int RowHeight() const { return m_nRowHeight; }
    // Null until the first SetColumnEditBox.
    CListEditST* EditBox() const { return m_pEditCell; }

    // Current row: the last row clicked or opened for editing; -1 at first.
    int m_nRow = -1;
    // Column of the cell last opened for editing.
    int m_nCol = 0;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The edit box's place over cell (m_nRow, m_nCol), in the list's coordinates;
    // null when that cell does not exist.
    QRect EditBoxRect() const;
    void ApplyRowHeight(QTreeWidgetItem* item) const;

    CListEditST* m_pEditCell = nullptr;
    std::vector<ColumnInfo> m_columns;
    std::vector<std::string> m_headers;
    int m_nColumnCount = 0;
    CellChangedProc m_pfnCellChanged = nullptr;
    void* m_pCellChangedUser = nullptr;
    int m_nRowHeight = 0;
    bool m_bGridLines = false;
};
