#include "common/console/InfoOptions.h"
#include "common/platform/FileSizeSignal.h"
#include "tessaly/app/TessalyApp.h"

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    const ProgramInfo info{"tessaly", ORVANTA_VERSION,
                           "Tessaly drives a device-programming server through its MES interface "
                           "library: it makes and loads a project, runs the production task and "
                           "logs every step in its log window."};
    if (const std::optional<int> code = PrintInfoOptions(argc, argv, info))
    {
        return *code;
    }
    CTessalyApp app;
    return app.InitInstance(argc, argv);
}
