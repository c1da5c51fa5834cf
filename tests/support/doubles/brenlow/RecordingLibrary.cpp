#include "tests/support/doubles/brenlow/RecordingLibrary.h"

#include "common/platform/SharedLibrary.h"

#include <stdexcept>

CRecordingLibrary::CRecordingLibrary(const std::string& folder)
    : m_hModule(LoadSharedLibrary(PathIn(folder), nullptr))
{
    if (m_hModule == nullptr)
    {
        throw std::runtime_error("cannot open the recording library in " + folder);
    }
    Reset();
}

CRecordingLibrary::~CRecordingLibrary()
{
    ReleaseSharedLibrary(m_hModule);
}

template <typename Fn> Fn CRecordingLibrary::Resolve(const char* name) const
{
    void* address = ResolveFunction(m_hModule, name);
    if (address == nullptr)
    {
        throw std::runtime_error(std::string("the recording library lacks ") + name);
    }
    return reinterpret_cast<Fn>(address);
}

void CRecordingLibrary::Reset()
{
    Resolve<void (*)()>("Rec_Reset")();
}

void CRecordingLibrary::SetResult(const std::string& function, int result)
{
    Resolve<void (*)(const char*, int)>("Rec_SetResult")(function.c_str(), result);
}

void CRecordingLibrary::PushResult(const std::string& function, int result)
{
    Resolve<void (*)(const char*, int)>("Rec_PushResult")(function.c_str(), result);
}

void CRecordingLibrary::PushOutput(const std::string& function, const std::string& bytes)
{
    Resolve<void (*)(const char*, const char*, int)>("Rec_PushOutput")(
        function.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void CRecordingLibrary::SetUnterminated(const std::string& function)
{
    Resolve<void (*)(const char*)>("Rec_SetUnterminated")(function.c_str());
}

void CRecordingLibrary::SetReportLength(int length)
{
    Resolve<void (*)(int)>("Rec_SetReportLength")(length);
}

void CRecordingLibrary::SetOutput(const std::string& function, const std::string& text)
{
    Resolve<void (*)(const char*, const char*)>("Rec_SetOutput")(function.c_str(), text.c_str());
}

std::vector<std::string> CRecordingLibrary::Calls() const
{
    const auto count = Resolve<int (*)()>("Rec_CallCount");
    const auto call = Resolve<int (*)(int, char*, int)>("Rec_Call");
    std::vector<std::string> calls;
    for (int i = 0, n = count(); i < n; ++i)
    {
        const int length = call(i, nullptr, 0);
        std::vector<char> buf(static_cast<std::size_t>(length) + 1);
        call(i, buf.data(), static_cast<int>(buf.size()));
        calls.emplace_back(buf.data(), static_cast<std::size_t>(length));
    }
    return calls;
}

void* CRecordingLibrary::CallbackUser() const
{
    return Resolve<void* (*)()>("Rec_CallbackUser")();
}

int CRecordingLibrary::SendMessage(const std::string& type, const std::string& data) const
{
    return Resolve<int (*)(const char*, const char*)>("Rec_SendMessage")(type.c_str(),
                                                                         data.c_str());
}

int CRecordingLibrary::SendMessageFromThreads(const std::string& type, const std::string& data,
                                              int threads, int count) const
{
    return Resolve<int (*)(const char*, const char*, int, int)>("Rec_SendMessageFromThreads")(
        type.c_str(), data.c_str(), threads, count);
}
