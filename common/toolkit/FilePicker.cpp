#include "common/toolkit/FilePicker.h"

#include "common/toolkit/NativePath.h"
#include "common/toolkit/PickerColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include <utility>

CFilePicker::CFilePicker(QWidget* owner, Ask ask, const QString& caption, const QString& folder,
                         const QString& filter)
    : QFileDialog(owner, caption, folder, filter), m_ask(std::move(ask))
{
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // The filter texts stand in the combo box as the program gives them ("Data
    // File(*.bin)"), without the patterns a second time; the detail columns fit
    // what they show, in the toolkit's language.
    setOption(QFileDialog::HideNameFilterDetails);
    setProxyModel(new CPickerColumns(this));
    if (auto* view = findChild<QTreeView*>())
    {
        for (int column = 1; column < view->header()->count(); ++column)
        {
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

void CFilePicker::accept()
{
    const QStringList files = selectedFiles();
    if (fileMode() != QFileDialog::Directory && !files.isEmpty())
    {
        // Refused here, as the system's pickers do with their path-must-exist flag:
        // the caller would get no file to use.
        const QFileInfo chosen(files.constFirst());
        if (!chosen.isDir() && !chosen.absoluteDir().exists())
        {
            PromptRequest refusal;
            refusal.text = "文件夹“" + NativePath(chosen.absolutePath().toStdString()) +
                           "”不存在。\n请检查路径是否正确，或选择一个已有的文件夹。";
            refusal.owner = this;
            m_ask(refusal);
            return;
        }
    }
    if (m_bConfirmOverwrite && acceptMode() == QFileDialog::AcceptSave && !files.isEmpty())
    {
        const QFileInfo chosen(files.constFirst());
        if (chosen.exists() && !chosen.isDir())
        {
            PromptRequest question;
            question.kind = PromptKind::Question;
            question.text = "“" + chosen.fileName().toStdString() + "”已存在。\n要替换它吗？";
            question.owner = this;
            if (!m_ask(question).accepted)
            {
                return;
            }
        }
    }
    QFileDialog::accept();
}
