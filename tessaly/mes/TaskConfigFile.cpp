#include "tessaly/mes/TaskConfigFile.h"

int SaveTaskConfig(const std::string&, const TaskConfig&)
{
    return -2;
}

int LoadTaskConfig(const std::string&, TaskConfig&, QWidget*)
{
    return -2;
}
