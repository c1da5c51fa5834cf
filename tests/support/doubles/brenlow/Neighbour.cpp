// A library that a recording MES library needs: neighbour.dll, which it loads by bare
// name, and absent.dll (libabsent.so), which it imports and which is not where the
// loader looks. Without any export marked, the linker exports its one function.
extern "C" int NeighbourAnswer()
{
    return 1;
}
