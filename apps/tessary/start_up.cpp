/*
 * Takes the program from its arguments to its exit status. A version request, file type
 * registration and a missing display each end it before preferences, documents or the control
 * channel are opened. After that one DesktopState is filled in a fixed order (preferences,
 * recovered documents, a sample or blank workbook) and waits in an optional slot until the
 * window's create callback moves it into the app. An empty slot then means that the app exists,
 * which the renderer retry and the clean-up after a failure both go by.
 */
#include "start_up.h"

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app_icon.h"
#include "calc/calc_stop.h"
#include "core/version.h"
#include "desktop/file_association.h"
#include "desktop/folders.h"
#include "desktop/graphics_backend.h"
#include "desktop/pref_files.h"
#include "desktop/spooler_threads.h"
#include "desktop/window_state.h"
#include "desktop_app.h"
#include "disk_stall_hook.h"
#include "engine/programmatic.h"
#include "engine/samples/sample_workbooks.h"
#include "graphics_probe.h"
#include "numfmt/number_settings.h"
#include "painter/log.h"
#include "platform/log.h"
#include "renderer_retry.h"
#include "spooler/cups/cups_print_system.h"
#include "start_args.h"
#include "textengine/text_engine.h"
#include "ui/theme/language.h"
#include "ui/ui_effects.h"
#include "ui/workers.h"
#include "window/text_input_locale.h"
#include "window/x11_display.h"

namespace tessary {
namespace {

constexpr const char* kTarget = "tessary";

// The libraries' warnings join the program's own records, filter and log file.
void log_library_warning(std::string_view target, std::string_view message) {
  platform::log_record(target, platform::LogLevel::warn, message);
}

// The first of the user's preferred languages (LANGUAGE, then the locale).
desktop::Language system_language() {
  // The first variable with a usable value decides and the later ones are not read.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = desktop::usable_environment_value(name);
    if (!value) continue;
    // LANGUAGE may hold a list: "de:fr" gives "de". Without a colon find returns npos and the
    // whole value is taken.
    std::string first = value->substr(0, value->find(':'));
    // These locales name no language, with or without a character set ("C.UTF-8"), so they end the
    // search with English.
    if (first == "C" || first == "POSIX" || first.starts_with("C.")) return desktop::Language::en;
    return desktop::language_from_code(first);
  }
  return desktop::Language::en;
}

// Follows the kernel's link to the running binary, so the associations point at this very file;
// the bare program name stands in if the link can't be read.
std::string executable_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("tessary") : path.string();
}

// Works without a window and gives the exit status: 1 with the reason on stderr when the
// associations fail, 0 both when they were written and when they were already there.
int register_types() {
  auto changed = desktop::ensure_file_associations(desktop::kConfigFolderName, executable_path());
  if (!changed) {
    std::fprintf(stderr, "Error: %s\n", changed.error().c_str());
    return 1;
  }
  std::fputs(*changed ? "Varnell is registered for its file types.\n"
                      : "The file types were already registered; nothing was changed.\n",
             stdout);
  // The user chose those programs; say which types stay with them rather
  // than take them over.
  if (auto profile = desktop::file_type_profile(desktop::kConfigFolderName)) {
    std::vector<std::string> held = desktop::extensions_held_elsewhere(*profile);
    if (!held.empty()) {
      std::string line = "Another program stays the default for";
      // The first entry gets only a space before its dot: "csv" and "ods" become " .csv, .ods".
      for (size_t i = 0; i < held.size(); ++i) line += (i ? ", ." : " .") + held[i];
      std::fputs((line + ".\n").c_str(), stdout);
    }
  }
  return 0;
}

// Fills in the system's language, theme and number format first, so that a missing data folder or
// a state that doesn't load still leaves complete settings. Saved values then replace them.
void load_preference_files(DesktopState& state) {
  state.ui.language = system_language();
  state.ui.system_theme = true;
  numfmt::NumberSettings system_numbers = numfmt::startup_number_settings();
  state.ui.number_format = system_numbers;
  auto folder = desktop::data_folder();
  if (!folder) return;
  if (auto loaded = desktop::load_ui_state(*folder)) {
    desktop::UiState ui = loaded->state;
    // The file is read again as plain JSON to see whether it names a language itself. Parsing runs
    // with exceptions off: a missing file becomes empty text and a discarded value, not a throw.
    auto text = desktop::read_whole_file(*folder + "/ui.json");
    auto plain = nlohmann::json::parse(text.value_or(""), nullptr, false);
    // A file without a language it names keeps the system's.
    ui.language = ui::language_from_saved_state(plain).value_or(state.ui.language);
    if (!loaded->has_number_format) ui.number_format = system_numbers;
    numfmt::resolve_system_region(ui.number_format);
    // Replaces the whole interface state, so a system value set above lasts only if it was copied
    // into `ui` before this.
    state.ui = std::move(ui);
  }
  if (auto prefs = desktop::load_prefs(*folder)) state.engine.prefs = std::move(*prefs);
}

}  // namespace

// Returns 0 for a version request, a completed registration or a window that ran and closed, and 1
// for a failed registration, a missing display or a window that could not run. A failed sample,
// log file, recovery store or control channel is reported and the start goes on.
int tessary_main(const std::vector<std::string>& args) {
  // First: it may change the environment, which no other thread may read meanwhile.
  window::prefer_utf8_text_input();
  platform::AppLogger* logger =
      platform::install_logger(platform::parse_log_filter(platform::log_filter_text_from_environment()));
  // Glyphs drawn and measured the way the desktop draws them; the painter
  // keeps whatever the engine declines.
  (void)textengine::install_text_hooks();
  platform::install_panic_report_hook();
  // Both sinks write log records, so they are set after the logger is installed and before a
  // workbook or a window can produce a warning.
  engine::set_sample_warning_sink(&log_library_warning);
  painter::set_log_sink(&log_library_warning);

  std::optional<std::string> environment_port = desktop::usable_environment_value("TESSARY_CONTROL_PORT");
  StartSettings settings = parse_start_args(args, environment_port);
  if (settings.version) {
    std::fputs(fmt::format("{} {}\n", core::kProductName, core::kVersion).c_str(), stdout);
    return 0;
  }
  for (const std::string& warning : settings.warnings)
    platform::log_record(kTarget, platform::LogLevel::warn, warning);
  // Stands before the display check, so file types can be registered where no window could open.
  if (settings.register_types) return register_types();
  // Without a display nothing would ever be seen: say so and end, before
  // any graphics, documents or channel start.
  if (std::optional<std::string> why = window::display_unavailable()) {
    std::fputs(fmt::format("{} can't start: there is no display to open its window on ({}).\n",
                           core::kProductName, *why)
                   .c_str(),
               stderr);
    return 1;
  }

  // Only the variable's presence counts: TESSARY_NO_PREFS set to nothing or to 0 still turns off
  // preferences, recovery and the log file.
  const bool no_prefs = std::getenv("TESSARY_NO_PREFS") != nullptr;
  auto data_folder = desktop::data_folder();
  if (logger) {
    if (data_folder && !no_prefs) {
      auto opened = logger->open_log_file(*desktop::log_folder());
      if (opened)
        platform::log_record(kTarget, platform::LogLevel::info, "{} {}, log file {}", core::kProductName,
                             core::kVersion, *opened);
      else
        platform::log_record(kTarget, platform::LogLevel::warn, "no log file: {}", opened.error());
    } else {
      logger->disable_log_file();
    }
  }

  desktop::set_print_system(std::make_shared<spooler::CupsPrintSystem>());
  install_disk_stall_for_tests();
  DesktopState state(ui::new_ui_state(engine::engine_new(), make_host_callbacks()));
  // The preferences come first: the workbook made at start-up is a new
  // workbook like any other, with the sheets and font they ask for.
  if (!no_prefs) {
    load_preference_files(state);
    auto store = desktop::open_default_recovery_store(core::kVersion);
    if (store) {
      // Scanned while `store` still owns the recovery store; it is moved into the state just below
      // and must not be used after that.
      state.recovered = store->scan_recovered_documents();
      if (!state.recovered.empty())
        platform::log_record(kTarget, platform::LogLevel::info,
                             "auto-recovery: {} document(s) can be recovered", state.recovered.size());
      state.recovery.emplace(std::move(*store));
    } else {
      platform::log_record(kTarget, platform::LogLevel::warn, "AutoRecover is off: {}", store.error());
      // Told once, in the window: the person relies on it, not on a log.
      state.notice =
          ui::Notice{fmt::format("AutoRecover is off ({}): unsaved changes can't be recovered if {} "
                                 "closes unexpectedly, so save your work.",
                                 store.error(), core::kProductName),
                     ui::NoticeKind::Warning, std::nullopt};
    }
  }
  if (settings.sample) {
    // `--sample` as the last argument arrives here as "sales".
    auto made = engine::engine_execute_programmatic(state.engine, "file.new", {{"sample", *settings.sample}});
    if (!made)
      platform::log_record(kTarget, platform::LogLevel::warn, "sample {}: {}", *settings.sample,
                           engine::engine_error_display(made.error()));
  }
  // There is no active document when no sample was asked for or making it failed, so the window
  // gets a workbook in either case.
  if (!state.engine.has_active_document()) engine::create_blank_document(state.engine);

  // Declared at this level because the create callback captures by reference and reads both while
  // the window is starting.
  control::DiscoveryConfig control_config;
  std::optional<control::ControlEndpoint> endpoint;
  if (settings.control.kind != control::ControlPortSetting::Invalid) {
    // Stays empty for an automatic port; only a port given by number is asked for.
    std::optional<uint16_t> requested;
    if (settings.control.kind == control::ControlPortSetting::Port) requested = settings.control.port;
    auto opened = control::open_control_endpoint(control_config, requested);
    if (!opened) {
      platform::log_record(kTarget, platform::LogLevel::error, "control channel: {}", opened.error());
    } else {
      endpoint.emplace(std::move(*opened));
      platform::log_record(kTarget, platform::LogLevel::info,
                           control::describe_binding(*endpoint, control_config));
      if (endpoint->warning)
        platform::log_record(kTarget, platform::LogLevel::warn,
                             "control discovery file not written ({}); use `--connect {}`",
                             *endpoint->warning, endpoint->port);
    }
  }

  numfmt::install_number_settings(state.ui.number_format);
  ui::install_desktop_theme_receiver(state);
  ui::apply_ui_effects(state);

  // Only noted here: the documents travel with the state into the app, so this must come before
  // the state is moved into the slot.
  state.opens_at_start = settings.documents;

  window::WindowOptions options;
  options.title = "Varnell";
  options.app_name = "Varnell";
  options.app_id = "com.ombrath.Varnell";
  options.maximized = desktop::load_window_state(desktop::kConfigFolderName);
  options.icon = app_icon();

  desktop::BackendChoice backends =
      desktop::choose_backends(desktop::backend_override_from_environment(), &probe_system_adapters);

  // `state` is moved from after this line. An attempt that fails before it reaches the create
  // callback leaves the slot full for the next renderer.
  std::optional<DesktopState> slot(std::move(state));
  std::optional<control::Socket> listener;
  // Only the socket moves out. The endpoint stays until the window has ended, because the callback
  // still passes it to the token check.
  if (endpoint) listener = std::move(endpoint->listener);
  std::string token = endpoint ? endpoint->token : std::string();
  ExitOptions exit{no_prefs, no_prefs ? std::nullopt : data_folder};

  window::CreateApp create =
      [&](window::CreationContext& creation) -> core::Result<std::unique_ptr<window::App>> {
    // A second call gets an error here rather than an app built from a state that has already been
    // moved away.
    if (!slot) return core::fail("the app was already created");
    auto app = std::make_unique<DesktopApp>(std::move(*slot), exit);
    // Moving from an optional leaves it engaged, so without this reset has_value() would stay true
    // and the retry would think the state was still here.
    slot.reset();
    // Escape stops a long recalculation of the window's thread, which reads no
    // frame's input while it runs.
    calc::set_calc_stop_poll(&window::take_escape_press);
    // The closure outlives this call, so it holds its own copy of the waker and no reference to
    // `creation`.
    app->frame().follow_color_scheme(
        desktop::ColorSchemeWatch::start([waker = creation.waker] { waker.wake(); }));
    if (listener) {
      control::ControlServerOptions server;
      server.token = token;
      server.wake = [waker = creation.waker] { waker.serve(); };
      if (endpoint)
        server.exposed_token_replacement = control::exposed_token_check(control_config, *endpoint);
      auto receiver = control::start_control_listener(std::move(*listener), std::move(server));
      listener.reset();
      // A listener that can't start is only logged; the window opens without a control channel.
      if (receiver)
        app->state().control.receiver.emplace(std::move(*receiver));
      else
        platform::log_record(kTarget, platform::LogLevel::error, "control channel: {}", receiver.error());
    }
    return std::unique_ptr<window::App>(std::move(app));
  };

  // The last callback reports that the state has gone to an app. After that, another attempt could
  // only meet the error at the top of `create`.
  std::optional<window::RunError> failure = run_with_renderer_retry(
      backends, [&] { return window::run_window(options, create); }, [&] { return !slot.has_value(); });
  // Still holds the socket when no attempt got as far as the create callback.
  listener.reset();
  endpoint.reset();
  if (failure) {
    std::fprintf(stderr, "Error: %s\n", failure->message.c_str());
    // The state never reached a window: its recovery lock still goes.
    if (slot && slot->recovery) desktop::release_recovery_lock(std::move(*slot->recovery));
    return 1;
  }
  return 0;
}

}  // namespace tessary
