#include "common/toolkit/Prompt.h"

#include "common/platform/ProgramFolder.h"
#include "common/toolkit/FilePicker.h"
#include "common/toolkit/NativePath.h"
#include "common/toolkit/OwnerModal.h"
#include "common/toolkit/PickerFilter.h"
#include "common/toolkit/SystemPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>

namespace
{

struct HandlerSlot
{
    std::mutex mutex;
    PromptHandler handler; // empty: the built-in one
};

HandlerSlot& TheHandlerSlot()
{
    static HandlerSlot slot;
    return slot;
}

PromptAnswer Chosen(const QString& path)
{
    if (path.isEmpty())
    {
        return {};
    }
    return {true, path.toStdString()};
}

// A window manager draws the caption in a bold title font beside the window's icon
// and three buttons, and cuts a caption that does not fit ("C…"). The toolkit
// leaves only 50 pixels for all of that, so the box is widened to make room.
void WidenForCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
    {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int button =
        std::max(box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box), 28);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 4 * button;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

PromptAnswer ShowBox(const PromptRequest& request)
{
    const std::unique_ptr<QMessageBox> box = CreatePromptBox(request);
    ExecOwnerModal(*box);
    return {box->standardButton(box->clickedButton()) == QMessageBox::Ok, {}};
}

// The folder of the last file or folder chosen in a picker; user-interface thread.
QString& LastPickerFolder()
{
    static QString folder;
    return folder;
}

// The named folder or the nearest folder above it that exists; empty if none.
QString ExistingFolder(QString folder)
{
    while (!QFileInfo(folder).isDir())
    {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
        {
            return {};
        }
        folder = parent;
    }
    return folder;
}

// Where a picker opens: the named folder or the folder of a named file (or the
// nearest folder above it that exists); with nothing named, the folder of the last
// choice while it exists, else the program's folder, never the working directory.
QString StartFolder(const std::string& initialDir)
{
    if (!initialDir.empty())
    {
        const QFileInfo info(QString::fromStdString(initialDir));
        const QString folder =
            ExistingFolder(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        if (!folder.isEmpty())
        {
            return folder;
        }
    }
    if (!LastPickerFolder().isEmpty() && QFileInfo(LastPickerFolder()).isDir())
    {
        return LastPickerFolder();
    }
    return QString::fromStdString(ProgramFolder());
}

// A choice in the system's form, its folder kept for the next picker.
PromptAnswer ChosenAndRemembered(const QString& path, bool folder)
{
    if (!path.isEmpty())
    {
        LastPickerFolder() = folder ? path : QFileInfo(path).absolutePath();
    }
    return Chosen(QString::fromStdString(NativePath(path.toStdString())));
}

PromptAnswer ShowFolderPicker(const PromptRequest& request)
{
    CFilePicker dialog(request.owner, &AskPrompt, QString::fromStdString(request.text),
                       StartFolder(request.initialDir));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (ExecOwnerModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    {
        return {};
    }
    return ChosenAndRemembered(dialog.selectedFiles().constFirst(), true);
}

// The open and save pickers; they refuse a name whose folder does not exist.
PromptAnswer ShowFilePicker(const PromptRequest& request)
{
    CFilePicker dialog(request.owner, &AskPrompt, QString::fromStdString(request.text),
                       StartFolder(request.initialDir),
                       QString::fromStdString(PickerFilterToQt(request.filter)));
    if (request.kind == PromptKind::SaveFile)
    {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        QString extension = QString::fromStdString(request.defaultExtension);
        if (extension.startsWith('.'))
        {
            extension.remove(0, 1);
        }
        // The dialog adds the extension before the picker checks for an existing
        // file, so the overwrite question is about the name that will be used.
        dialog.setDefaultSuffix(extension);
        dialog.SetConfirmOverwrite(request.confirmOverwrite);
    }
    else
    {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
    }
    if (ExecOwnerModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    {
        return {};
    }
    return ChosenAndRemembered(dialog.selectedFiles().constFirst(), false);
}

// The system's picker where it has one, else the toolkit's.
PromptAnswer ShowPicker(const PromptRequest& request)
{
    const bool folder = request.kind == PromptKind::Folder;
    if (const std::optional<PromptAnswer> answer =
            ShowSystemPicker(request, StartFolder(request.initialDir).toStdString()))
    {
        return answer->accepted ? ChosenAndRemembered(QString::fromStdString(answer->path), folder)
                                : PromptAnswer{};
    }
    return folder ? ShowFolderPicker(request) : ShowFilePicker(request);
}

// Shows the toolkit's own boxes and pickers; a program without widgets has
// nowhere to show them, so it prints the text and takes the answer as refused.
PromptAnswer BuiltInPrompt(const PromptRequest& request)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        std::fprintf(stderr, "%s\n", request.text.c_str());
        return {};
    }
    switch (request.kind)
    {
    case PromptKind::Message:
    case PromptKind::Question:
        return ShowBox(request);
    case PromptKind::OpenFile:
    case PromptKind::SaveFile:
    case PromptKind::Folder:
        return ShowPicker(request);
    }
    return {};
}

PromptAnswer CallHandler(const PromptRequest& request)
{
    PromptHandler handler;
    {
        HandlerSlot& slot = TheHandlerSlot();
        const std::lock_guard lock(slot.mutex);
        handler = slot.handler;
    }
    return handler ? handler(request) : BuiltInPrompt(request);
}

bool ApplicationGoneOrClosing(const QCoreApplication* app)
{
    return QCoreApplication::closingDown() || QCoreApplication::instance() != app;
}

std::optional<std::string> PathIfAccepted(const PromptAnswer& answer)
{
    if (!answer.accepted)
    {
        return std::nullopt;
    }
    return answer.path;
}

} // namespace

std::unique_ptr<QMessageBox> CreatePromptBox(const PromptRequest& request)
{
    const QString caption = request.caption.empty() ? QApplication::applicationDisplayName()
                                                    : QString::fromStdString(request.caption);
    const bool question = request.kind == PromptKind::Question;
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::NoIcon, caption, QString::fromStdString(request.text),
        question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, request.owner);
    WidenForCaption(*box);
    return box;
}

PromptHandler SetPromptHandler(PromptHandler handler)
{
    HandlerSlot& slot = TheHandlerSlot();
    const std::lock_guard lock(slot.mutex);
    std::swap(slot.handler, handler);
    return handler;
}

PromptAnswer AskPrompt(const PromptRequest& request)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
    {
        return CallHandler(request);
    }

    // Carried to the user-interface thread; the promise travels with the queued
    // call, so a call that is dropped unrun breaks it instead of leaving us waiting.
    auto promise = std::make_shared<std::promise<PromptAnswer>>();
    std::future<PromptAnswer> answer = promise->get_future();
    // The toolkit's queue hands the call over under a lock that race detectors do
    // not see; taking this one on both sides makes the hand-over visible to them.
    static std::mutex handOver;
    std::unique_lock handOverLock(handOver);
    const bool queued = QMetaObject::invokeMethod(
        app,
        [promise, request]
        {
            {
                const std::lock_guard arrived(handOver);
            }
            try
            {
                promise->set_value(CallHandler(request));
            }
            catch (...)
            {
                promise->set_exception(std::current_exception());
            }
        },
        Qt::QueuedConnection);
    handOverLock.unlock();
    promise.reset();
    if (!queued)
    {
        return {};
    }

    using namespace std::chrono_literals;
    while (answer.wait_for(100ms) != std::future_status::ready)
    {
        if (ApplicationGoneOrClosing(app))
        {
            return {};
        }
    }
    try
    {
        return answer.get();
    }
    catch (const std::future_error&)
    {
        return {};
    }
}

void ShowMessageBox(QWidget* owner, const std::string& text)
{
    PromptRequest request;
    request.kind = PromptKind::Message;
    request.text = text;
    request.owner = owner;
    AskPrompt(request);
}

bool AskOkCancel(QWidget* owner, const std::string& text, const std::string& caption)
{
    PromptRequest request;
    request.kind = PromptKind::Question;
    request.text = text;
    request.caption = caption;
    request.owner = owner;
    return AskPrompt(request).accepted;
}

std::optional<std::string> PickOpenFile(QWidget* owner, const std::string& filter,
                                        const std::string& title, bool fileMustExist,
                                        const std::string& initialDir)
{
    PromptRequest request;
    request.kind = PromptKind::OpenFile;
    request.text = title;
    request.fileMustExist = fileMustExist;
    request.filter = filter;
    request.initialDir = initialDir;
    request.owner = owner;
    return PathIfAccepted(AskPrompt(request));
}

std::optional<std::string> PickSaveFile(QWidget* owner, const std::string& filter,
                                        const std::string& defaultExtension, bool confirmOverwrite,
                                        const std::string& initialDir)
{
    PromptRequest request;
    request.kind = PromptKind::SaveFile;
    request.filter = filter;
    request.defaultExtension = defaultExtension;
    request.confirmOverwrite = confirmOverwrite;
    request.initialDir = initialDir;
    request.owner = owner;
    return PathIfAccepted(AskPrompt(request));
}

std::optional<std::string> PickFolder(QWidget* owner, const std::string& title,
                                      const std::string& initialDir)
{
    PromptRequest request;
    request.kind = PromptKind::Folder;
    request.text = title;
    request.initialDir = initialDir;
    request.owner = owner;
    return PathIfAccepted(AskPrompt(request));
}
