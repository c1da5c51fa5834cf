#pragma once

// Corvane's application object: runs the main dialog modally; the program ends
// with it.
class CCorvaneApp
{
public:
    int InitInstance(int argc, char** argv);
};
