#include "tests/support/simclient/PayloadWriter.h"
#include "tests/support/simclient/SimClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Small commands per second that orvanta-sim answers over loopback, one call
// waiting for its return before the next is sent.
static void SmallCommands(benchmark::State& state)
{
    simtest::CSimClient client;
    if (!client.Start())
    {
        state.SkipWithError("orvanta-sim did not start");
        return;
    }
    if (client.Command("SiteScanAndConnect", std::nullopt, true)
            .value_or(simtest::SReturn{})
            .nResult <= 0)
    {
        state.SkipWithError("no site connected");
        return;
    }
    const std::string input = simtest::CPayloadWriter().Text("Site01").Bytes();
    for (auto _ : state)
    {
        const auto ret = client.Command("GetAdapterEn", input, true);
        if (!ret || ret->nResult != 0)
        {
            state.SkipWithError("a call failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    client.StopServer();
}
BENCHMARK(SmallCommands)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
