// A task file is whatever the operator picks with "加载任务": the reader must take
// any bytes with one of its result codes, never crash or let the file's numbers
// decide an allocation, and what it reads in full must be written back the same.

#include "tessaly/taskfile/TaskFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

void IgnoreWrongMagic(void*) {}

std::string TempPath(const char* what)
{
    return "/tmp/fuzz_task_file_" + std::to_string(::getpid()) + what;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string input = TempPath(".vzt");
    static const std::string output = TempPath("-written.vzt");
    static const std::string rewritten = TempPath("-rewritten.vzt");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TaskFileRecord task;
    const int result = ReadTaskFile(input, task, &IgnoreWrongMagic, nullptr);
    if (result != 0 && result != -1 && result != -3 && result != -4)
    {
        __builtin_trap();
    }
    if (result == 0)
    {
        task.nParamCount = static_cast<std::int32_t>(task.params.size());
        if (WriteTaskFile(output, task) != 0)
        {
            __builtin_trap();
        }
        TaskFileRecord again;
        if (ReadTaskFile(output, again, &IgnoreWrongMagic, nullptr) != 0 ||
            WriteTaskFile(rewritten, again) != 0 || ReadAll(output) != ReadAll(rewritten))
        {
            __builtin_trap();
        }
    }
    return 0;
}
