#pragma once

// Numbers the model keeps as floats (margins, font sizes) are written as
// the value the user gave, not as the float's exact binary value: 0.7f is
// 0.699999988079071 as a double, which every reader would take literally.

namespace core {

// The double of the shortest decimal text that reads back as `value`;
// infinities and NaN as they are.
double shortest_double(float value);

}  // namespace core
