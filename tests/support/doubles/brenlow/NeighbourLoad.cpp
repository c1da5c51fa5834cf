// What a maker's library may do when it starts: load a library of its folder by bare
// name, which the loader finds only where it is told to look.
#include <windows.h>

extern "C" int LoadNeighbour()
{
    HMODULE neighbour = LoadLibraryA("neighbour.dll");
    if (!neighbour)
    {
        return 0;
    }
    FreeLibrary(neighbour);
    return 1;
}
