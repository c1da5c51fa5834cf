/*
 * Starts the program: information options are answered and end it early, otherwise the application
 * object runs and its result becomes the exit code.
 */
#include "common/console/InfoOptions.h"
#include "common/platform/FileSizeSignal.h"
#include "corvane/app/CorvaneApp.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    const ProgramInfo info{"corvane", ORVANTA_VERSION,
                           "Corvane drives up to two programming servers through their service "
                           "control: it starts them, connects their sites, loads a project and "
                           "runs jobs, and logs every step in its log window."};
    // Checked before CCorvaneApp exists, so these options never construct the application.
    if (const std::optional<int> code = PrintInfoOptions(argc, argv, info))
    {
        return *code;
    }
    CCorvaneApp app;
    return app.InitInstance(argc, argv);
}
