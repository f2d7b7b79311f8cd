#pragma once

// The Unicode bidirectional algorithm (UAX #9, through ICU's ubidi) for one
// paragraph: the embedding level of each character, and the order in which
// the pieces of one line of it are drawn from left to right.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace shaping {

// False when no character can take a right-to-left level (no letter of a
// right-to-left script, Arabic digit or right-to-left control): the whole
// text then lies at level 0 and keeps its order. Cheap on Latin text.
bool may_hold_right_to_left(std::string_view utf8);
bool may_hold_right_to_left(std::u32string_view text);

// Whether a paragraph reads right to left: its first strong character
// (skipping neutrals, digits and what right-to-left isolates hold) is of a
// right-to-left script. Cheap on Latin text, which ends at its first letter.
bool paragraph_right_to_left(std::string_view utf8);

// The level of every character of one paragraph, its direction taken from
// its first strong character (left to right without one): even levels read
// left to right, odd ones right to left. The UTF-8 form gives every byte of
// a character that character's level. False, with `levels` empty, when
// every level is 0.
bool paragraph_levels(std::u32string_view text, std::vector<uint8_t>& levels);
bool paragraph_levels(std::string_view utf8, std::vector<uint8_t>& levels);

// The pieces of one line (clusters, runs), given in logical order with their
// levels, in the order they are drawn from the left (rule L2): order[i] is
// the logical index of the i-th piece from the left.
void visual_order(std::span<const uint8_t> levels, std::vector<int32_t>& order);

}  // namespace shaping
