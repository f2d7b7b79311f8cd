#pragma once

// One command's definition, written beside its handler in the command's
// family: the id, the texts a listing shows, the parameters with their
// types, the precondition, the two recording flags and the handler. The
// catalogue, the parameter check and the accepted-key list are all read
// from it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/catalogue.h"

namespace engine {

enum class PreconditionKind : uint8_t {
  NeedsWorkbook,
  Always,
  CanUndo,
  CanRedo,
  ClipboardHasData,
  HasComments
};

// A member holding a count: a whole number from 0 to `max`.
inline constexpr uint64_t kAnyWholeNumber = UINT64_MAX;

// What a parameter holds. A strict command's check refuses a value of
// another JSON type (null stands for an absent member), so that a wrong type
// is named as such instead of reading as if the key were missing. Any is
// left to the handler, which tells its forms apart itself and names the key
// when it refuses one.
enum class ParamType : uint8_t {
  Any,
  Reference,  // an A1 reference as text
  Count,      // a whole number from 0 to `max`
  Sheet,      // a sheet name or a zero-based sheet index
  Array,
  Object,
  Scalar,  // a cell's input: text, a number or true/false
  TextOrNumber,
  TextOnly,     // a text, refused when of another type (a path, a name to give)
  Flag,         // true or false, refused when of another type
  Finite,       // a finite number, refused when of another type
  Color,        // a color as text ("FF0000", "auto") or a theme color object
  TextOrArray,  // one entry as text, or a list of them
};

struct ParamDef {
  std::string_view name;
  ParamType type = ParamType::Any;
  bool required = false;
  std::string_view default_value = {};             // as documented; empty: none
  std::span<const std::string_view> aliases = {};  // other keys read in its place
  uint64_t max = kAnyWholeNumber;                  // Count only
  // The members an object value holds, or each object of a list value: a
  // key none of them names is refused, as an unknown parameter is, and each
  // is checked by its own type and members. Empty: the object's keys are
  // not checked here (a map keyed by cells, another command's parameters, a
  // style its reader checks). A color's object form always has its own.
  std::span<const ParamDef> members = {};
};

// Strict: a key the definition does not name, or a value its parameter's
// type refuses (see ParamType), is refused. Lenient: the handler reads the
// keys it knows and ignores the rest; only commands meant to ignore what they
// are given (the fixed-category function lists, theme effects, document
// properties) are lenient.
enum class ParamCheck : uint8_t { Lenient, Strict };

// What a command does to the window around the cells it changes. While a
// person types into a cell, another caller's command of any reach but None
// is refused before it runs: it would take the entry's cell out of view or
// away from under the person's keys.
enum class ViewReach : uint8_t {
  None,
  OpensDocument,   // a workbook or window comes in (an untouched blank one may go)
  ClosesDocument,  // the active workbook or window goes
  SwitchesView,    // another workbook, window or sheet is shown
  MovesCursor,     // the active cell or the selection moves
};

struct CommandDef {
  std::string_view id;
  std::string_view label;
  std::string_view shortcut = {};  // empty: none
  std::array<std::string_view, kMaxRibbonDepth> ribbon = {};
  // The parameter and result documentation; the catalogue adds any parameter
  // it leaves out.
  std::string_view doc;
  std::span<const ParamDef> params = {};
  ParamCheck check = ParamCheck::Strict;
  PreconditionKind precondition = PreconditionKind::NeedsWorkbook;
  bool journal = false;
  bool undo = false;
  ViewReach reach = ViewReach::None;
  // The command adds, changes or removes a drawing object (a chart, picture,
  // shape, slicer or ink) of the sheet it acts on: a protected sheet that
  // does not allow editing objects refuses it before it runs.
  bool edits_objects = false;
  Handler handler = nullptr;
  // A handler that only runs another command is bound only when that command
  // has a handler of its own.
  const CommandDef* forwards_to = nullptr;
};

}  // namespace engine
