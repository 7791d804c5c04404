// The service client on loopback: one request, the configuration step, and how long a
// request holds the window when the service is stopped or never answers.
#include "app/tform1.h"
#include "offscreen_main.h"
#include "platform/quiet_desktop.h"
#include "scripted_server.h"
#include "service/requests.h"
#include "service/web_page.h"

#include <QTemporaryDir>

#include <memory>

namespace {

const std::string kConfiguration =
    "tovix\r\nhttp://127.0.0.1:1\r\nhttps://tovix.example/bye\r\n1000\r\n1000000\r\n1000000\r\n"
    "1000000\r\nversion 1.8\r\nhttps://tovix.example/download\r\n문의: tovix\r\n";

void BM_LoopbackRequest(benchmark::State& state)
{
    ScriptedServer service;
    service.script("/point_a.php", ScriptedServer::text("ok"));
    const QString url = requestUrl(service.baseUrl(), Request::point_a, {"m@x.kr", "p w", "110000", "20000"});
    for (auto _ : state)
        benchmark::DoNotOptimize(GetWebPage(url));
}
BENCHMARK(BM_LoopbackRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConfigurationStep(benchmark::State& state)
{
    ScriptedServer service;
    service.script("/time.php", ScriptedServer::text("20261214"));
    service.script("/listbox4.txt", ScriptedServer::text(kConfiguration));
    QuietDesktop desktop;
    QTemporaryDir folder;
    TForm1 form(desktop, folder.path());
    form.state.home_url = service.baseUrl();
    for (auto _ : state)
        form.get_webClick();
}
BENCHMARK(BM_ConfigurationStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest the window is held by one operation: the configuration step (two requests)
// and the recharge (the wallet request, then the report), with the service stopped or silent.
enum Service { Stopped, Silent };

void run_frozen(benchmark::State& state, void (TForm1::*handler)())
{
    auto service = std::make_unique<ScriptedServer>();
    const QString base = service->baseUrl();
    if (state.range(0) == Stopped)
        service.reset();
    else
        for (const char* path : {"/time.php", "/listbox4.txt", "/member_c.php", "/point_a.php"})
            service->script(path, ScriptedServer::silent());
    QuietDesktop desktop;
    QTemporaryDir folder;
    TForm1 form(desktop, folder.path());
    for (auto _ : state) {
        form.state.home_url = form.state.myurl = base;
        form.state.maxbet3 = 1000000;
        form.state.mycash = 0;
        form.run(handler);
    }
    state.SetLabel(state.range(0) == Stopped ? "service stopped" : "service never answers");
}

void BM_FreezeConfiguration(benchmark::State& state)
{
    run_frozen(state, &TForm1::get_webClick);
}
BENCHMARK(BM_FreezeConfiguration)
    ->Arg(Stopped)
    ->Arg(Silent)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FreezeRecharge(benchmark::State& state)
{
    run_frozen(state, &TForm1::SpeedButton16Click);
}
BENCHMARK(BM_FreezeRecharge)->Arg(Stopped)->Arg(Silent)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return run_offscreen_benchmarks(argc, argv);
}
