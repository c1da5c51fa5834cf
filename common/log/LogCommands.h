#pragma once

#include <QString>

class CLogLineStore;
class CLogListView;

// What an engineer does with the lines of the log window: copy them, save them
// to a file, clear them and find a text among them. Prompts go through the
// prompt hook, owned by the list's window.
class CLogCommands
{
public:
    CLogCommands(CLogLineStore& store, CLogListView& list);

    // The selected line, or every line, as the clipboard's text, one per row.
    void CopySelected() const;
    void CopyAll() const;
    // Asks for a file and writes every line with its time; says so when that fails.
    void Save();
    // Removes every line shown once the operator confirms.
    void Clear();

    enum class FindResult
    {
        Found,
        FoundAfterWrapping, // found only after going round the end of the list
        NotFound,
    };
    // Selects the next (or previous) line after the selected one that holds
    // `text`, ignoring case, and scrolls it into view.
    FindResult Find(const QString& text, bool forward);

private:
    CLogLineStore& m_store;
    CLogListView& m_list;
    QString m_strLastSaved;
};
