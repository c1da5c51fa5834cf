#include "tessaly/app/TessalyApp.h"

int main(int argc, char** argv)
{
    CTessalyApp app;
    return app.InitInstance(argc, argv);
}
