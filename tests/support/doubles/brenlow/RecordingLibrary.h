#pragma once

#include "common/platform/SharedLibrary.h"

#include <string>
#include <vector>

// The folders of the recording libraries, each holding the MES library: one with
// every VX_ name, one without VX_LoadTaskDataToAutomatic, one that imports a library
// that is not found.
inline const std::string kBrenlowFullFolder = BRENLOW_FULL_DIR;
inline const std::string kBrenlowNoAutomaticFolder = BRENLOW_NO_AUTOMATIC_DIR;
inline const std::string kBrenlowImportsAbsentFolder = BRENLOW_IMPORTS_ABSENT_DIR;

// The test side of a recording library: opens the same file as the binding under
// test, so both see one library state, and wraps its scripting exports. Resets
// the recording when it opens the library.
class CRecordingLibrary
{
public:
    explicit CRecordingLibrary(const std::string& folder);
    ~CRecordingLibrary();

    CRecordingLibrary(const CRecordingLibrary&) = delete;
    CRecordingLibrary& operator=(const CRecordingLibrary&) = delete;

    static std::string PathIn(const std::string& folder) { return MesLibraryPath(folder); }

    void Reset();
    // The result that `function` ("VX_StartService") returns from now on.
    void SetResult(const std::string& function, int result);
    // Appends to the results of `function`: each call takes the next, the last stays.
    void PushResult(const std::string& function, int result);
    // The text that `function` writes into its buffer (VX_GetChecksum: the value).
    void SetOutput(const std::string& function, const std::string& text);
    // Appends to the outputs of `function` (any bytes): each call takes the next,
    // the last stays.
    void PushOutput(const std::string& function, const std::string& bytes);
    // `function` fills a buffer that its text does not fit without a zero byte.
    void SetUnterminated(const std::string& function);
    // The length that VX_GetReport_Json reports from now on, whatever it copied.
    void SetReportLength(int length);

    // The calls in order, as "VX_LoadTaskDataToAutomatic(1,<text>)".
    std::vector<std::string> Calls() const;
    void* CallbackUser() const;
    // Calls the registered callback as the library would; -1 when none is.
    int SendMessage(const std::string& type, const std::string& data) const;
    // Calls it `count` times from each of `threads` threads at once, and returns
    // when all have finished; -1 when none is registered.
    int SendMessageFromThreads(const std::string& type, const std::string& data, int threads,
                               int count) const;

private:
    template <typename Fn> Fn Resolve(const char* name) const;

    void* m_hModule = nullptr;
};
