#include "common/toolkit/SystemPicker.h"

#include "common/platform/WideText.h"
#include "common/toolkit/NativePath.h"
#include "common/toolkit/PickerFilter.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <utility>
#include <vector>

#include <windows.h>

#include <shobjidl.h>

namespace
{

// Releases a COM interface when it goes out of scope.
template <typename T> class CComRef
{
public:
    CComRef() = default;
    ~CComRef()
    {
        if (m_p)
        {
            m_p->Release();
        }
    }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;

    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    T** Out() { return &m_p; }
    void** OutUntyped() { return reinterpret_cast<void**>(&m_p); }

private:
    T* m_p = nullptr;
};

// COM for this thread while the picker is shown; the toolkit has usually set it up.
class CComApartment
{
public:
    CComApartment() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~CComApartment()
    {
        if (SUCCEEDED(m_hr))
        {
            CoUninitialize();
        }
    }
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

private:
    HRESULT m_hr;
};

// The filter's entries as the system takes them, in wide characters.
std::vector<std::pair<std::wstring, std::wstring>> FilterPairs(const std::string& filter)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const auto& [name, patterns] : PickerFilterEntries(filter))
    {
        if (!patterns.empty())
        {
            pairs.emplace_back(WideFromUtf8(name), WideFromUtf8(patterns));
        }
    }
    return pairs;
}

FILEOPENDIALOGOPTIONS Options(const PromptRequest& request, FILEOPENDIALOGOPTIONS options)
{
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
    switch (request.kind)
    {
    case PromptKind::Folder:
        options |= FOS_PICKFOLDERS;
        break;
    case PromptKind::SaveFile:
        if (request.confirmOverwrite)
        {
            options |= FOS_OVERWRITEPROMPT;
        }
        else
        {
            options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
        }
        break;
    default:
        if (request.fileMustExist)
        {
            options |= FOS_FILEMUSTEXIST;
        }
        else
        {
            options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_FILEMUSTEXIST);
        }
        break;
    }
    return options;
}

// Sets up the picker as asked; false when the system refused a setting.
bool Prepare(IFileDialog& dialog, const PromptRequest& request, const std::string& startFolder)
{
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog.GetOptions(&options)) || FAILED(dialog.SetOptions(Options(request, options))))
    {
        return false;
    }
    if (!request.text.empty() && FAILED(dialog.SetTitle(WideFromUtf8(request.text).c_str())))
    {
        return false;
    }
    const std::vector<std::pair<std::wstring, std::wstring>> filters = FilterPairs(request.filter);
    if (request.kind != PromptKind::Folder && !filters.empty())
    {
        std::vector<COMDLG_FILTERSPEC> specs;
        for (const auto& [name, patterns] : filters)
        {
            specs.push_back({name.c_str(), patterns.c_str()});
        }
        if (FAILED(dialog.SetFileTypes(static_cast<UINT>(specs.size()), specs.data())))
        {
            return false;
        }
    }
    if (request.kind == PromptKind::SaveFile && !request.defaultExtension.empty())
    {
        std::string extension = request.defaultExtension;
        if (extension.front() == '.')
        {
            extension.erase(0, 1);
        }
        if (FAILED(dialog.SetDefaultExtension(WideFromUtf8(extension).c_str())))
        {
            return false;
        }
    }
    // A start folder the shell does not know only leaves the picker where it opens.
    CComRef<IShellItem> folder;
    if (!startFolder.empty() &&
        SUCCEEDED(SHCreateItemFromParsingName(WideFromUtf8(NativePath(startFolder)).c_str(),
                                              nullptr, IID_IShellItem, folder.OutUntyped())))
    {
        dialog.SetFolder(folder.Get());
    }
    return true;
}

} // namespace

std::optional<PromptAnswer> ShowSystemPicker(const PromptRequest& request,
                                             const std::string& startFolder)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
    {
        return std::nullopt;
    }
    const CComApartment apartment;
    const bool bSave = request.kind == PromptKind::SaveFile;
    CComRef<IFileDialog> dialog;
    if (FAILED(CoCreateInstance(
            bSave ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
            bSave ? IID_IFileSaveDialog : IID_IFileOpenDialog, dialog.OutUntyped())) ||
        !Prepare(*dialog.Get(), request, startFolder))
    {
        std::fprintf(stderr, "The system's file dialog cannot be shown; the program's own is.\n");
        return std::nullopt;
    }
    // The system disables the owner's window while the picker is open, and only it.
    const HWND owner =
        request.owner ? reinterpret_cast<HWND>(request.owner->window()->winId()) : nullptr;
    if (FAILED(dialog->Show(owner)))
    {
        return PromptAnswer{};
    }
    CComRef<IShellItem> chosen;
    PWSTR path = nullptr;
    if (FAILED(dialog->GetResult(chosen.Out())) ||
        FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
    {
        return PromptAnswer{};
    }
    PromptAnswer answer{true, Utf8FromWide(path)};
    CoTaskMemFree(path);
    return answer;
}
