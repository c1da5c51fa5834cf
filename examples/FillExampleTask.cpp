// Writes the example task with the paths of this checkout and build:
//   fill_example_task TEMPLATE OUTPUT EXAMPLES_DIR SERVER_DIR OUTPUT_DIR
// The template is a task file whose paths begin with @EXAMPLES_DIR@, @SERVER_DIR@
// or @OUTPUT_DIR@. The paths are written in the system's form (backslashes on
// Windows), as a picker there gives them.
#include "common/toolkit/NativePath.h"
#include "tessaly/mes/TaskConfigFile.h"

#include <cstdio>
#include <string>
#include <utility>

namespace
{

void Fill(std::string& text, const std::pair<std::string, std::string> (&places)[3])
{
    for (const auto& [name, value] : places)
    {
        if (text.rfind(name, 0) == 0)
        {
            text.replace(0, name.size(), value);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: fill_example_task TEMPLATE OUTPUT EXAMPLES_DIR SERVER_DIR "
                             "OUTPUT_DIR\n");
        return 2;
    }
    TaskConfig task;
    int result = LoadTaskConfig(argv[1], task, nullptr);
    if (result != 0)
    {
        std::fprintf(stderr, "%s is not a task file that can be read (%d).\n", argv[1], result);
        return 1;
    }
    const std::pair<std::string, std::string> places[3] = {
        {"@EXAMPLES_DIR@", argv[3]}, {"@SERVER_DIR@", argv[4]}, {"@OUTPUT_DIR@", argv[5]}};
    for (std::string* text : {&task.strServerPath, &task.strDataFile, &task.strProjectFile,
                              &task.strPartitionTable, &task.strJsonFile})
    {
        Fill(*text, places);
        *text = NativePath(*text);
    }
    result = SaveTaskConfig(argv[2], task);
    if (result != 0)
    {
        std::fprintf(stderr, "%s could not be written (%d).\n", argv[2], result);
        return 1;
    }
    return 0;
}
