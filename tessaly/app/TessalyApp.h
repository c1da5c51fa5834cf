#pragma once

// Tessaly's application object: runs the main dialog modally; the program ends
// with it.
class CTessalyApp
{
public:
    int InitInstance(int argc, char** argv);
};
