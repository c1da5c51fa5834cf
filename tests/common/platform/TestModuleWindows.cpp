// The one export that the shared-library test resolves, by its undecorated name.
extern "C" __declspec(dllexport) int PlatformTestAnswer()
{
    return 42;
}
