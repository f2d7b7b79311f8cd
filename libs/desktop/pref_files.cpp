/*
 * Turns the interface state and the program preferences into JSON text and back, and keeps them as
 * ui.json and prefs.json in a folder the caller names. Loading reads the bytes, checks the JSON
 * strictly and copies its members over defaults, so an absent member keeps its default while most
 * members of the wrong type reject the whole file. A rejected file is renamed aside and the caller
 * gets none, just as for a missing one. Saving writes the members in a fixed order. The key names
 * in the writers, the readers and the key tables have to agree.
 */
#include "desktop/pref_files.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/file/file_write.h"
#include "platform/log.h"

namespace desktop {
namespace {

using Json = nlohmann::json;

// Selects the key table for a JSON object. Other has none, so repeated keys in such an object are
// not noticed.
enum class RecordKind { UiState, Prefs, NumberSettings, Other };

// These tables serve only the duplicate check. A key that a reader takes but its table lacks could
// occur twice, and the last value would win.
constexpr std::string_view kUiKeys[] = {
    "dark",       "systemTheme",       "ribbonTab", "ribbonCollapsed", "formulaBarExpanded", "statusBar",
    "animations", "autocomplete",      "recent",    "language",        "interfaceScale",     "numberFormat",
    "autosave",   "autorecoverMinutes"};
constexpr std::string_view kPrefsKeys[] = {"enterDirection", "autocomplete",     "userName",
                                           "standardFont",   "standardFontSize", "sheetsInNewWorkbook",
                                           "r1c1",           "userDictionary",   "formulaBar"};
constexpr std::string_view kNumberKeys[] = {"region", "useSystemSeparators", "decimal", "thousands",
                                            "chosen"};

bool is_known_key(RecordKind kind, std::string_view key) {
  auto in = [&](const auto& keys) {
    for (std::string_view k : keys)
      if (k == key) return true;
    return false;
  };
  switch (kind) {
    case RecordKind::UiState:
      return in(kUiKeys);
    case RecordKind::Prefs:
      return in(kPrefsKeys);
    case RecordKind::NumberSettings:
      return in(kNumberKeys);
    case RecordKind::Other:
      break;
  }
  return false;
}

// Parses the file's one JSON value, refusing a byte-order mark, a known key
// given twice in a record, and nesting deep enough to matter.
core::Result<Json> parse_record_json(std::string_view bytes, RecordKind top) {
  // The JSON library skips a leading byte-order mark by itself, so it has to be refused before
  // parsing.
  if (bytes.starts_with("\xEF\xBB\xBF")) return core::fail("starts with a byte-order mark");
  struct Open {
    RecordKind kind;
    std::set<std::string> seen;
  };
  // The objects still open, innermost last, each with the known keys met in it so far.
  std::vector<Open> objects;
  std::string last_top_key;
  bool duplicate = false, too_deep = false;
  // The check runs during the parse because the finished value has already merged repeated keys.
  // Depth is 0 at the start of the outermost value, and 1 both for its keys and for the start of
  // an object or array directly under one of them.
  auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        // Depths 0 to 64 pass, so 65 nested levels are accepted and the 66th is refused.
        if (depth > 64) {
          too_deep = true;
          return false;
        }
        if (event == E::object_start) {
          RecordKind kind = RecordKind::Other;
          if (depth == 0)
            kind = top;
          else if (depth == 1 && top == RecordKind::UiState && last_top_key == "numberFormat")
            kind = RecordKind::NumberSettings;
          objects.push_back({kind, {}});
        }
        break;
      case E::key:
        if (!objects.empty() && parsed.is_string()) {
          const std::string& key = parsed.get_ref<const std::string&>();
          // Remembered because the start event of an object doesn't tell which key it belongs to.
          if (depth == 1) last_top_key = key;
          Open& open = objects.back();
          if (is_known_key(open.kind, key) && !open.seen.insert(key).second) duplicate = true;
        }
        break;
      case E::object_end:
        if (!objects.empty()) objects.pop_back();
        break;
      default:
        break;
    }
    return true;
  };
  // The last argument turns exceptions off, so a syntax error or empty input comes back as a
  // discarded value.
  Json value = Json::parse(bytes.begin(), bytes.end(), callback, false);
  // A value refused by the callback is merely dropped from the result, so without this flag the
  // rest would load as if complete.
  if (too_deep) return core::fail("nested too deeply");
  if (value.is_discarded()) return core::fail("not valid JSON");
  if (duplicate) return core::fail("a member occurs twice");
  if (!value.is_object()) return core::fail("not a JSON object");
  return value;
}

// Each reader checks one member's type; a mismatch fails the whole file.
struct MemberReader {
  // Borrowed, so the parsed value must outlive the reader.
  const Json& object;
  // Holds the first mismatch and is empty while there is none. The reading methods don't report
  // failure themselves, so callers must test this after the last read.
  std::string fault;

  // Null for an absent member, which leaves the default in place. A JSON null counts as present
  // and then fails the type checks.
  const Json* find(const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }
  void fail(const char* key) {
    if (fault.empty()) fault = fmt::format("\"{}\" has the wrong type", key);
  }
  void flag(const char* key, bool& out) {
    if (const Json* v = find(key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        fail(key);
    }
  }
  void text(const char* key, std::string& out) {
    if (const Json* v = find(key)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        fail(key);
    }
  }
  void texts(const char* key, std::vector<std::string>& out) {
    if (const Json* v = find(key)) {
      if (!v->is_array()) return fail(key);
      // Collected aside so that a bad element, as in ["a", 5], leaves the target untouched.
      std::vector<std::string> list;
      for (const Json& e : *v) {
        if (!e.is_string()) return fail(key);
        list.push_back(e.get<std::string>());
      }
      out = std::move(list);
    }
  }
  // Integers only: 5.0 and 1e3 are refused even though whole.
  template <typename T>
  void whole(const char* key, T& out) {
    if (const Json* v = find(key)) {
      // Negative numbers are not stored as unsigned and fail here. The range is tested before the
      // cast: for a 16-bit target 65535 is taken, while 65536 fails instead of wrapping to 0.
      if (v->is_number_unsigned() && v->get<uint64_t>() <= std::numeric_limits<T>::max()) {
        out = static_cast<T>(v->get<uint64_t>());
      } else {
        fail(key);
      }
    }
  }
};

// Never rejects the file. A value that is not a number gives 100; a number is rounded and held to
// 75 to 200, so 124.6 gives 125, 40 gives 75 and 300 gives 200.
uint16_t read_interface_scale(const Json& v) {
  if (!v.is_number()) return 100;
  double scale = std::round(v.get<double>());
  if (!(scale >= 75)) return 75;
  if (scale > 200) return 200;
  return static_cast<uint16_t>(scale);
}

// Members missing from the object keep their defaults. One of the wrong type rejects the object
// and, through parse_ui_state, the whole file.
core::Result<numfmt::NumberSettings> read_number_settings(const Json& object) {
  numfmt::NumberSettings settings = numfmt::default_number_settings();
  MemberReader r{object, {}};
  r.text("region", settings.region);
  r.flag("useSystemSeparators", settings.use_system_separators);
  r.text("decimal", settings.decimal);
  r.text("thousands", settings.thousands);
  r.flag("chosen", settings.chosen);
  if (!r.fault.empty()) return core::fail(r.fault);
  return settings;
}

// A JSON string: UTF-8 kept, only the quote, the backslash and controls escaped.
std::string json_quoted(std::string_view text) {
  // The replace handler turns invalid UTF-8 into U+FFFD; the default handler would throw on it.
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Builds one JSON object, member by member. The indent is the column of the closing brace, and
// members sit two columns further in. Repeated keys are not checked, and parse_record_json would
// refuse a file with a known key written twice.
class RecordWriter {
 public:
  explicit RecordWriter(int indent) : indent_(indent) {}
  // The value must already be JSON text, as it is copied unescaped. The separator goes before each
  // member, so no comma trails after the last.
  void raw(std::string_view key, std::string_view value) {
    out_ += first_ ? "{\n" : ",\n";
    first_ = false;
    out_.append(static_cast<size_t>(indent_ + 2), ' ');
    out_ += json_quoted(key);
    out_ += ": ";
    out_ += value;
  }
  void flag(std::string_view key, bool v) { raw(key, v ? "true" : "false"); }
  void text(std::string_view key, std::string_view v) { raw(key, json_quoted(v)); }
  void number(std::string_view key, uint64_t v) { raw(key, std::to_string(v)); }
  void texts(std::string_view key, const std::vector<std::string>& list) {
    if (list.empty()) return raw(key, "[]");
    // Elements sit two columns deeper than their key, and the closing bracket returns to the key's
    // column: 4 and 2 for an indent of 0.
    std::string pad(static_cast<size_t>(indent_ + 4), ' ');
    std::string value = "[";
    for (size_t i = 0; i < list.size(); ++i) {
      value += i == 0 ? "\n" : ",\n";
      value += pad;
      value += json_quoted(list[i]);
    }
    value += "\n";
    value.append(static_cast<size_t>(indent_ + 2), ' ');
    value += "]";
    raw(key, value);
  }
  // Moves the text out, so a writer can be finished only once.
  std::string finish() {
    if (first_) return "{}";
    out_ += "\n";
    out_.append(static_cast<size_t>(indent_), ' ');
    out_ += "}";
    return std::move(out_);
  }

 private:
  int indent_;
  bool first_ = true;
  std::string out_;
};

// Shortest text that reads back as the same float; whole numbers keep ".0".
std::string float_text(float value) {
  // A size that JSON cannot hold would make the whole file unreadable.
  if (!std::isfinite(value)) value = engine::kFallbackFontSize;
  // So 10.5 stays as it is and 11 becomes 11.0, while an exponent form such as 1e+20 is already a
  // JSON number and gets no suffix.
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

std::string number_settings_text(const numfmt::NumberSettings& s) {
  // The object is the value of a top-level member, so its own members start at column 4 and its
  // brace closes at column 2, under the key.
  RecordWriter w(2);
  w.text("region", s.region);
  w.flag("useSystemSeparators", s.use_system_separators);
  w.text("decimal", s.decimal);
  w.text("thousands", s.thousands);
  w.flag("chosen", s.chosen);
  return w.finish();
}

// None covers both a file that could not be read and one that was rejected; only the second is
// logged.
template <typename Parsed>
std::optional<Parsed> load_record(const std::string& folder, const char* name,
                                  core::Result<Parsed> (*parse)(std::string_view)) {
  std::string path = folder + "/" + name;
  std::optional<std::string> bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  core::Result<Parsed> parsed = parse(*bytes);
  if (parsed.ok()) return std::move(parsed).value();
  std::string bad = path + ".bad";
  // Moving the file aside keeps its content from being overwritten by the next save. On POSIX an
  // earlier .bad file is replaced. If the rename fails, the file stays and is parsed again at the
  // next load.
  if (std::rename(path.c_str(), bad.c_str()) == 0) {
    platform::log_record("tessary", platform::LogLevel::warn,
                         "{} is not valid ({}); kept as {}.bad, defaults used", name, parsed.error(), name);
  } else {
    platform::log_record("tessary", platform::LogLevel::warn, "{} is not valid ({}); defaults used", name,
                         parsed.error());
  }
  return std::nullopt;
}

// Creates the folder when needed and returns the full path of the written file; a failure carries
// the message of the step that failed.
core::Result<std::string> save_record(const std::string& folder, const char* name, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return core::fail(folder + ": " + ec.message());
  std::string path = folder + "/" + name;
  auto written = engine::write_file_atomic(path, text);
  if (!written.ok()) return core::fail(written.error().message);
  return path;
}

}  // namespace

// An empty file gives an empty string rather than none, so load_record sees invalid JSON and sets
// the file aside.
std::optional<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

// Unknown members are ignored, and they are lost at the next save because ui_state_text writes
// only its own.
core::Result<LoadedUiState> parse_ui_state(std::string_view bytes) {
  auto parsed = parse_record_json(bytes, RecordKind::UiState);
  if (!parsed.ok()) return parsed.failure();
  const Json& object = parsed.value();
  LoadedUiState loaded{ui_state_default(), false};
  UiState& s = loaded.state;
  MemberReader r{object, {}};
  r.flag("dark", s.dark);
  r.flag("systemTheme", s.system_theme);
  r.text("ribbonTab", s.ribbon_tab);
  r.flag("ribbonCollapsed", s.ribbon_collapsed);
  r.flag("formulaBarExpanded", s.formula_bar_expanded);
  r.flag("statusBar", s.status_bar);
  r.flag("animations", s.animations);
  r.flag("autocomplete", s.autocomplete);
  r.texts("recent", s.recent);
  // A language that is not a string falls back to English instead of rejecting the file.
  if (const Json* v = r.find("language"))
    s.language = v->is_string() ? language_from_code(v->get<std::string>()) : Language::en;
  if (const Json* v = r.find("interfaceScale")) s.interface_scale = read_interface_scale(*v);
  if (const Json* v = r.find("numberFormat")) {
    if (!v->is_object()) {
      r.fail("numberFormat");
    } else {
      auto settings = read_number_settings(*v);
      if (!settings.ok()) return settings.failure();
      s.number_format = std::move(settings).value();
      // Lets the caller tell settings stored in the file from the defaults, which look the same in
      // the state.
      loaded.has_number_format = true;
    }
  }
  r.flag("autosave", s.autosave);
  r.whole("autorecoverMinutes", s.autorecover_minutes);
  // Reading goes on after a mismatch, so this one test covers all the members above and keeps a
  // half-read state from being returned.
  if (!r.fault.empty()) return core::fail(r.fault);
  return loaded;
}

core::Result<engine::Prefs> parse_prefs(std::string_view bytes) {
  auto parsed = parse_record_json(bytes, RecordKind::Prefs);
  if (!parsed.ok()) return parsed.failure();
  const Json& object = parsed.value();
  engine::Prefs p = engine::prefs_default();
  MemberReader r{object, {}};
  r.text("enterDirection", p.enter_direction);
  r.flag("autocomplete", p.autocomplete);
  r.text("userName", p.user_name);
  r.text("standardFont", p.standard_font);
  // Takes whole and fractional numbers alike, since float_text writes 11 as 11.0 and a hand-edited
  // file may hold a plain 11.
  if (const Json* v = r.find("standardFontSize")) {
    if (v->is_number())
      p.standard_font_size = static_cast<float>(v->get<double>());
    else
      r.fail("standardFontSize");
  }
  r.whole("sheetsInNewWorkbook", p.sheets_in_new_workbook);
  r.flag("r1c1", p.r1c1);
  r.texts("userDictionary", p.user_dictionary);
  r.flag("formulaBar", p.formula_bar);
  if (!r.fault.empty()) return core::fail(r.fault);
  return p;
}

// Each member written here must have the type that parse_ui_state expects, or the next load would
// reject the program's own file.
std::string ui_state_text(const UiState& s) {
  RecordWriter w(0);
  w.flag("dark", s.dark);
  w.flag("systemTheme", s.system_theme);
  w.text("ribbonTab", s.ribbon_tab);
  w.flag("ribbonCollapsed", s.ribbon_collapsed);
  w.flag("formulaBarExpanded", s.formula_bar_expanded);
  w.flag("statusBar", s.status_bar);
  w.flag("animations", s.animations);
  w.flag("autocomplete", s.autocomplete);
  w.texts("recent", s.recent);
  w.text("language", language_code(s.language));
  w.number("interfaceScale", s.interface_scale);
  w.raw("numberFormat", number_settings_text(s.number_format));
  w.flag("autosave", s.autosave);
  w.number("autorecoverMinutes", s.autorecover_minutes);
  return w.finish();
}

std::string prefs_text(const engine::Prefs& p) {
  RecordWriter w(0);
  w.text("enterDirection", p.enter_direction);
  w.flag("autocomplete", p.autocomplete);
  w.text("userName", p.user_name);
  w.text("standardFont", p.standard_font);
  // Passed as raw text because it is already a JSON number; quoted, it would fail the number test
  // in parse_prefs.
  w.raw("standardFontSize", float_text(p.standard_font_size));
  w.number("sheetsInNewWorkbook", p.sheets_in_new_workbook);
  w.flag("r1c1", p.r1c1);
  w.texts("userDictionary", p.user_dictionary);
  w.flag("formulaBar", p.formula_bar);
  return w.finish();
}

// The file name must match the one in save_ui_state, or saved state would never be found again.
std::optional<LoadedUiState> load_ui_state(const std::string& folder) {
  return load_record<LoadedUiState>(folder, "ui.json", &parse_ui_state);
}

std::optional<engine::Prefs> load_prefs(const std::string& folder) {
  return load_record<engine::Prefs>(folder, "prefs.json", &parse_prefs);
}

core::Result<std::string> save_ui_state(const std::string& folder, const UiState& state) {
  return save_record(folder, "ui.json", ui_state_text(state));
}

core::Result<std::string> save_prefs(const std::string& folder, const engine::Prefs& prefs) {
  return save_record(folder, "prefs.json", prefs_text(prefs));
}

}  // namespace desktop
