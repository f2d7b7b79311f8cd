// The print state's per-frame poll, the print dialog, the About section and
// the drawn pointer, all run on the interface thread every frame; and the
// spooler layer's hand-off of a large PDF, which must not copy it; and,
// against a private print scheduler, listing 20 queues (under 100 ms) and
// submitting a 50 MB, 1,100-page PDF (under 1 s, by the wall clock: the work
// is the scheduler's and the connection's).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "spooler/print_job.h"
#ifdef VARNELL_HAVE_CUPS
#include "private_scheduler.h"
#include "spooler/cups/cups_print_system.h"
#endif
#include "toolkit/context.h"
#include "ui/about/about_box.h"
#include "ui/cursor_indicator.h"
#include "ui/print_dialog/print_dialog.h"

namespace {

// Advances the caller's clock by 16 ms, about one frame at 60 frames per second, and stamps the
// input with it. The pointer event names the same spot each time, so a frame handles an event
// while the pointer stays where it was.
tk::RawInput frame_input(double& time) {
  tk::RawInput in;
  in.screen_rect = painter::Rect::from_min_size({0, 0}, {1280, 800});
  in.time = time += 0.016;
  in.events.push_back(tk::PointerMovedEvent{{400.3f, 300.7f}});
  return in;
}

void BM_PollPrintService(benchmark::State& state) {
  ui::PrintState print;
  // The sender is held until the function ends and sends nothing, so each poll finds a submission
  // still waiting. This is the cost paid on every frame while a job is under way.
  auto [sender, receiver] = desktop::make_one_shot<desktop::PrintOutcome>();
  print.submission.emplace(std::move(receiver));
  int repaints = 0;
  for (auto _ : state) ui::poll_print_service(print, [&] { ++repaints; });
  benchmark::DoNotOptimize(repaints);
}
BENCHMARK(BM_PollPrintService);

void BM_PrintDialogFrame(benchmark::State& state) {
  // The context outlives the frames, so all but the first iteration measure a frame that can build
  // on what earlier ones left in it.
  tk::Context ctx;
  ui::PrintState print;
  // The state is filled in as if discovery had already run: 20 queues, with the flagged one, Queue
  // 3, also chosen.
  print.discovery_started = true;
  for (int i = 0; i < 20; ++i) print.printers.push_back({"Queue " + std::to_string(i), i == 3});
  print.printer = "Queue 3";
  ui::PrinterDiscovery discovery;
  double time = 0;
  for (auto _ : state) {
    ctx.begin_frame(frame_input(time));
    tk::Ui ui(ctx, tk::LayerId::background(), tk::Id::make("page"), ctx.screen_rect(), ctx.screen_rect());
    ui::printer_picker(print, ui, tk::Id::make("tessary_print_settings"), discovery, ui::PrintDialogTexts{});
    benchmark::DoNotOptimize(ctx.end_frame());
  }
}
BENCHMARK(BM_PrintDialogFrame);

void BM_AboutSectionFrame(benchmark::State& state) {
  tk::Context ctx;
  double time = 0;
  // Hands the text back unchanged, so no translation lookup is timed.
  ui::Translate english = [](std::string_view t) { return std::string(t); };
  for (auto _ : state) {
    ctx.begin_frame(frame_input(time));
    tk::Ui ui(ctx, tk::LayerId::background(), tk::Id::make("footer"), ctx.screen_rect(), ctx.screen_rect());
    benchmark::DoNotOptimize(ui::show_about(ui, ui::program_about_info(), english));
    benchmark::DoNotOptimize(ctx.end_frame());
  }
}
BENCHMARK(BM_AboutSectionFrame);

void BM_CursorIndicator(benchmark::State& state) {
  tk::Context ctx;
  double time = 0;
  ui::cursor_on_action(ctx);
  // One frame is opened before the loop and closed after it, so the time covers the cursor calls
  // alone, unlike the two benchmarks above, which time whole frames.
  ctx.begin_frame(frame_input(time));
  for (auto _ : state) {
    ctx.set_cursor_icon(tk::CursorIcon::Crosshair);
    ui::cursor_pen_action(ctx, 0xFF3366CCu);
    ui::cursor_indicator(ctx, true);
  }
  benchmark::DoNotOptimize(ctx.end_frame());
}
BENCHMARK(BM_CursorIndicator);

// A spooler that takes the document without looking at it.
class NullSpooler : public spooler::PrintSystem {
 public:
  spooler::SpoolResult submit(const spooler::SpoolRequest& request, std::span<const uint8_t> pdf) override {
    // Only the pointer is used and the bytes stay unread, so the size of the document adds nothing
    // to the time here.
    benchmark::DoNotOptimize(pdf.data());
    return {std::nullopt, {1, request.printer}};
  }
  core::Result<std::vector<spooler::PrinterInfo>> destinations() override {
    return std::vector<spooler::PrinterInfo>{};
  }
  spooler::PrinterPapers papers(const std::string&) override { return {}; }
};

void BM_PrintLargePdfHandOff(benchmark::State& state) {
  // 50u << 20 is 52,428,800 bytes. With a spooler that reads none of them, a copy made on the way
  // would show up as milliseconds per call.
  std::vector<uint8_t> pdf(50u << 20, 'x');
  std::memcpy(pdf.data(), "%PDF-1.7", 8);
  NullSpooler spooler;
  spooler::PrintJob job;
  job.pages = 1100;
  for (auto _ : state) benchmark::DoNotOptimize(spooler::print_pdf_job(spooler, pdf, job));
}
BENCHMARK(BM_PrintLargePdfHandOff);

#ifdef VARNELL_HAVE_CUPS
// One scheduler for the run, with 20 raw queues, the first the default;
// stopped when the run ends.
spooler::testing::PrivateScheduler* bench_scheduler() {
  static spooler::testing::PrivateScheduler scheduler;
  // Runs once, and its outcome is kept: after a failed start later calls return null without
  // trying again. A true result from start() means failure. The queues can be added only once the
  // scheduler runs, and Queue0 must exist before it is made the default.
  static const bool ready = [] {
    if (scheduler.start("bench")) return false;
    for (int i = 0; i < 20; ++i) scheduler.add_queue("Queue" + std::to_string(i));
    scheduler.admin("-d Queue0");
    // Points the CUPS client library in this process at the private scheduler. The benchmarks
    // therefore call bench_scheduler before they make a CupsPrintSystem; otherwise the machine's
    // own queues could be listed and printed to.
    setenv("CUPS_SERVER", scheduler.server().c_str(), 1);
    return true;
  }();
  return ready ? &scheduler : nullptr;
}

void BM_ListTwentyQueues(benchmark::State& state) {
  if (!bench_scheduler()) return state.SkipWithError("cupsd cannot run here");
  spooler::CupsPrintSystem system;
  size_t listed = 0;
  for (auto _ : state) {
    auto printers = spooler::list_printers(system);
    if (!printers) return state.SkipWithError(printers.error().c_str());
    // Reported as a counter, so a run that was fast because it listed fewer than 20 queues can be
    // told apart.
    listed = printers->size();
  }
  state.counters["queues"] = double(listed);
}
BENCHMARK(BM_ListTwentyQueues)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubmitFiftyMegabytes(benchmark::State& state) {
  if (!bench_scheduler()) return state.SkipWithError("cupsd cannot run here");
  std::vector<uint8_t> pdf(50u << 20, 'x');
  // Only the first eight bytes look like a PDF; the rest is filler.
  std::memcpy(pdf.data(), "%PDF-1.7", 8);
  spooler::CupsPrintSystem system;
  spooler::PrintJob job;
  job.printer = "Queue1";
  job.pages = 1100;
  // Each iteration submits another full job to Queue1. The fixed count of three keeps the data
  // sent to the scheduler at 150 MB, where the library might otherwise choose many more runs.
  for (auto _ : state) {
    auto receipt = spooler::print_pdf_job(system, pdf, job);
    if (!receipt) return state.SkipWithError(receipt.error().c_str());
  }
}
BENCHMARK(BM_SubmitFiftyMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

}  // namespace
