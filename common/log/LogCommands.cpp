/*
 * Carries out the operator's commands on the log, reading lines from the store and the selection
 * from the list view. Both are held by reference and must outlive this object. The list keeps its
 * own selection and scroll state, so it has to be told when the store is emptied. A search starts
 * beside the selected row and moves the selection to its hit, so repeated calls step through the
 * matches.
 */
#include "common/log/LogCommands.h"

#include "common/log/LogFile.h"
#include "common/log/LogLineStore.h"
#include "common/log/LogListView.h"
#include "common/log/LogSearch.h"

#include "common/toolkit/Prompt.h"

#include <QClipboard>
#include <QGuiApplication>

namespace
{

constexpr const char* kSaveFilter =
    "日志文件(*.log)|*.log|文本文件(*.txt)|*.txt|所有文件(*.*)|*.*||";

} // namespace

CLogCommands::CLogCommands(CLogLineStore& store, CLogListView& list) : m_store(store), m_list(list)
{
}

void CLogCommands::CopySelected() const
{
    if (m_list.CurrentRow() != CLogListView::kNoRow)
    {
        QGuiApplication::clipboard()->setText(
            m_list.LineText(static_cast<std::size_t>(m_list.CurrentRow())));
    }
}

void CLogCommands::CopyAll() const
{
    QString text;
    for (std::size_t i = 0; i < m_store.Count(); ++i)
    {
        const std::string_view line = m_store.Line(i);
        text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        text += QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(text);
}

void CLogCommands::Save()
{
    QWidget* owner = m_list.window();
    const std::optional<std::string> path =
        PickSaveFile(owner, kSaveFilter, "log", true, m_strLastSaved.toStdString());
    if (!path)
    {
        return;
    }
    const QString file = QString::fromStdString(*path);
    QString error;
    bool bEarlierFileKept = true;
    if (SaveLogFile(m_store, file, error, &bEarlierFileKept))
    {
        // Kept only after a successful save, so the next prompt is given the last file that was
        // fully written.
        m_strLastSaved = file;
        return;
    }
    const QString earlier = bEarlierFileKept ? QStringLiteral("该位置原有的文件没有改动。")
                                             : QStringLiteral("该文件只写入了一部分。");
    ShowMessageBox(
        owner,
        QStringLiteral("日志未能保存到“%1”：%2。%3").arg(file, error, earlier).toStdString());
}

void CLogCommands::Clear()
{
    if (!AskOkCancel(m_list.window(), "确定要清空日志窗口中的全部日志吗？", "提示"))
    {
        return;
    }
    // The store is emptied first, because LinesCleared works out the scroll ranges from the
    // store's count.
    m_store.Clear();
    m_list.LinesCleared();
}

CLogCommands::FindResult CLogCommands::Find(const QString& text, bool forward)
{
    const CLogSearch search(text);
    const std::size_t count = m_store.Count();
    if (search.IsEmpty() || count == 0)
    {
        return FindResult::NotFound;
    }
    const std::ptrdiff_t current = m_list.CurrentRow();
    std::size_t from = 0;
    if (current == CLogListView::kNoRow)
    {
        from = forward ? 0 : count - 1;
    }
    else
    {
        // Going backward adds the count before taking one away, so the unsigned value cannot drop
        // below zero: with 10 lines and row 0 selected, 0 + 10 - 1 = 9, the last line. Going
        // forward from row 9 gives 10, which the modulo below turns into 0.
        from = forward ? static_cast<std::size_t>(current) + 1
                       : static_cast<std::size_t>(current) + count - 1;
    }
    const std::optional<std::size_t> row = search.Find(m_store, from % count, forward);
    if (!row)
    {
        return FindResult::NotFound;
    }
    // A hit on the selected row itself counts as wrapped: going forward from row 5, a hit at 5 or
    // below has wrapped and one at 6 has not. Without a selection there is no starting row to
    // pass, so nothing counts as wrapped.
    const bool bWrapped =
        current != CLogListView::kNoRow && (forward ? *row <= static_cast<std::size_t>(current)
                                                    : *row >= static_cast<std::size_t>(current));
    m_list.SetCurrentRow(static_cast<std::ptrdiff_t>(*row));
    m_list.EnsureVisible(*row);
    return bWrapped ? FindResult::FoundAfterWrapping : FindResult::Found;
}
