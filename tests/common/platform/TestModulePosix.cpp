// The one export that the shared-library test resolves.
extern "C" __attribute__((visibility("default"))) int PlatformTestAnswer()
{
    return 42;
}
