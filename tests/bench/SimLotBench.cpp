/*
 * Times a simulated lot of devices from building the model until it stops being busy. The scenario
 * is parsed once, outside the timed loop, while each iteration sets up a model of its own, so
 * connecting and starting count in the time.
 */
#include "simulator/core/ServerModel.h"

#include <benchmark/benchmark.h>

// A lot of 100,000 passed devices at cycle time 0 on the default sites, from
// start to its end.
static void BM_SimLotToItsEnd(benchmark::State& state)
{
    std::string error;
    const CScenario scenario =
        CScenario::FromText(R"({"CycleTimeMs": 0, "FailRate": 0.05, "Seed": 1})", &error);
    for (auto _ : state)
    {
        CServerModel model(scenario);
        model.ConnectSites(false);
        CProject project;
        project.m_nTaskCount = static_cast<int>(state.range(0));
        model.SetProject(project);
        model.StartLot(Clock::now(), &error);
        while (model.Busy())
        {
            model.Advance(Clock::now());
        }
        benchmark::DoNotOptimize(model.Lot()->Counts().m_nPass);
    }
    // Items are devices, 100,000 per iteration, so the rate reads as devices per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimLotToItsEnd)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
