// A library that a recording MES library needs: neighbour.dll, which it loads by bare
// name, and absent.dll, which it imports and which is not where the loader looks.
extern "C" __declspec(dllexport) int NeighbourAnswer()
{
    return 1;
}
