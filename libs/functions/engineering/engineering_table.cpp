// The engineering rows: radix and bit functions, CONVERT, error and Bessel
// functions and complex numbers.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/engineering/bessel.h"
#include "functions/engineering/complex_numbers.h"
#include "functions/engineering/radix.h"
#include "functions/engineering/unit_conversion.h"
#include "functions/function_entry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace engineering_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"BIN2DEC", kKinds1, "BIN2DEC(number)", "Converts a binary number to decimal.", 1, 1, function_bin2dec,
     Engineering, 0},
    {"BIN2HEX", kKinds1, "BIN2HEX(number, [places])", "Converts a binary number to hexadecimal.", 1, 2,
     function_bin2hex, Engineering, 0},
    {"BIN2OCT", kKinds1, "BIN2OCT(number, [places])", "Converts a binary number to octal.", 1, 2,
     function_bin2oct, Engineering, 0},
    {"DEC2BIN", kKinds1, "DEC2BIN(number, [places])", "Converts a decimal number to binary.", 1, 2,
     function_dec2bin, Engineering, 0},
    {"DEC2HEX", kKinds1, "DEC2HEX(number, [places])", "Converts a decimal number to hexadecimal.", 1, 2,
     function_dec2hex, Engineering, 0},
    {"DEC2OCT", kKinds1, "DEC2OCT(number, [places])", "Converts a decimal number to octal.", 1, 2,
     function_dec2oct, Engineering, 0},
    {"HEX2BIN", kKinds1, "HEX2BIN(number, [places])", "Converts a hexadecimal number to binary.", 1, 2,
     function_hex2bin, Engineering, 0},
    {"HEX2DEC", kKinds1, "HEX2DEC(number)", "Converts a hexadecimal number to decimal.", 1, 1,
     function_hex2dec, Engineering, 0},
    {"HEX2OCT", kKinds1, "HEX2OCT(number, [places])", "Converts a hexadecimal number to octal.", 1, 2,
     function_hex2oct, Engineering, 0},
    {"OCT2BIN", kKinds1, "OCT2BIN(number, [places])", "Converts an octal number to binary.", 1, 2,
     function_oct2bin, Engineering, 0},
    {"OCT2DEC", kKinds1, "OCT2DEC(number)", "Converts an octal number to decimal.", 1, 1, function_oct2dec,
     Engineering, 0},
    {"OCT2HEX", kKinds1, "OCT2HEX(number, [places])", "Converts an octal number to hexadecimal.", 1, 2,
     function_oct2hex, Engineering, 0},
    {"BITAND", kKinds1, "BITAND(number1, number2)", "Bitwise AND of two non-negative integers.", 2, 2,
     function_bitand, Engineering, 0},
    {"BITOR", kKinds1, "BITOR(number1, number2)", "Bitwise OR of two non-negative integers.", 2, 2,
     function_bitor, Engineering, 0},
    {"BITXOR", kKinds1, "BITXOR(number1, number2)", "Bitwise exclusive OR of two non-negative integers.", 2,
     2, function_bitxor, Engineering, 0},
    {"BITLSHIFT", kKinds1, "BITLSHIFT(number, shift_amount)",
     "Shifts the bits of a number left (right for negative shifts).", 2, 2, function_bitlshift, Engineering,
     0},
    {"BITRSHIFT", kKinds1, "BITRSHIFT(number, shift_amount)",
     "Shifts the bits of a number right (left for negative shifts).", 2, 2, function_bitrshift, Engineering,
     0},
    {"CONVERT", kKinds1, "CONVERT(number, from_unit, to_unit)",
     "Converts a measurement from one unit to another.", 3, 3, function_convert, Engineering, 0},
    {"DELTA", kKinds1, "DELTA(number1, [number2])", "Returns 1 when two numbers are equal, otherwise 0.", 1,
     2, function_delta, Engineering, 0},
    {"GESTEP", kKinds1, "GESTEP(number, [step])",
     "Returns 1 when a number is at least the step, otherwise 0.", 1, 2, function_gestep, Engineering, 0},
    {"ERF", kKinds1, "ERF(lower_limit, [upper_limit])",
     "Error function integrated from 0 to a limit, or between two limits.", 1, 2, function_erf, Engineering,
     0},
    {"ERF.PRECISE", kKinds1, "ERF.PRECISE(x)", "Error function integrated from 0 to x.", 1, 1,
     function_erf_precise, Engineering, 0},
    {"ERFC", kKinds1, "ERFC(x)", "Complementary error function, 1 - ERF(x).", 1, 1, function_erfc,
     Engineering, 0},
    {"ERFC.PRECISE", kKinds1, "ERFC.PRECISE(x)", "Complementary error function, 1 - ERF(x).", 1, 1,
     function_erfc, Engineering, 0},
    {"COMPLEX", kKinds1, "COMPLEX(real_num, i_num, [suffix])",
     "Builds a complex number as text from real and imaginary parts.", 2, 3, function_complex, Engineering,
     0},
    {"IMABS", kKinds1, "IMABS(inumber)", "Absolute value (modulus) of a complex number.", 1, 1,
     function_imabs, Engineering, 0},
    {"IMAGINARY", kKinds1, "IMAGINARY(inumber)", "Imaginary coefficient of a complex number.", 1, 1,
     function_imaginary, Engineering, 0},
    {"IMREAL", kKinds1, "IMREAL(inumber)", "Real coefficient of a complex number.", 1, 1, function_imreal,
     Engineering, 0},
    {"IMARGUMENT", kKinds1, "IMARGUMENT(inumber)", "Angle of a complex number in radians.", 1, 1,
     function_imargument, Engineering, 0},
    {"IMCONJUGATE", kKinds1, "IMCONJUGATE(inumber)", "Complex conjugate of a complex number.", 1, 1,
     function_imconjugate, Engineering, 0},
    {"IMCOS", kKinds1, "IMCOS(inumber)", "Cosine of a complex number.", 1, 1, function_imcos, Engineering, 0},
    {"IMCOSH", kKinds1, "IMCOSH(inumber)", "Hyperbolic cosine of a complex number.", 1, 1, function_imcosh,
     Engineering, 0},
    {"IMCOT", kKinds1, "IMCOT(inumber)", "Cotangent of a complex number.", 1, 1, function_imcot, Engineering,
     0},
    {"IMCSC", kKinds1, "IMCSC(inumber)", "Cosecant of a complex number.", 1, 1, function_imcsc, Engineering,
     0},
    {"IMCSCH", kKinds1, "IMCSCH(inumber)", "Hyperbolic cosecant of a complex number.", 1, 1, function_imcsch,
     Engineering, 0},
    {"IMDIV", kKinds1, "IMDIV(inumber1, inumber2)", "Quotient of two complex numbers.", 2, 2, function_imdiv,
     Engineering, 0},
    {"IMEXP", kKinds1, "IMEXP(inumber)", "Exponential of a complex number.", 1, 1, function_imexp,
     Engineering, 0},
    {"IMLN", kKinds1, "IMLN(inumber)", "Natural logarithm of a complex number.", 1, 1, function_imln,
     Engineering, 0},
    {"IMLOG10", kKinds1, "IMLOG10(inumber)", "Base-10 logarithm of a complex number.", 1, 1, function_imlog10,
     Engineering, 0},
    {"IMLOG2", kKinds1, "IMLOG2(inumber)", "Base-2 logarithm of a complex number.", 1, 1, function_imlog2,
     Engineering, 0},
    {"IMPOWER", kKinds1, "IMPOWER(inumber, number)", "Raises a complex number to a power.", 2, 2,
     function_impower, Engineering, 0},
    {"IMPRODUCT", kKinds0, "IMPRODUCT(inumber1, [inumber2], ...)", "Product of complex numbers.", 1, kAny,
     function_improduct, Engineering, 0},
    {"IMSEC", kKinds1, "IMSEC(inumber)", "Secant of a complex number.", 1, 1, function_imsec, Engineering, 0},
    {"IMSECH", kKinds1, "IMSECH(inumber)", "Hyperbolic secant of a complex number.", 1, 1, function_imsech,
     Engineering, 0},
    {"IMSIN", kKinds1, "IMSIN(inumber)", "Sine of a complex number.", 1, 1, function_imsin, Engineering, 0},
    {"IMSINH", kKinds1, "IMSINH(inumber)", "Hyperbolic sine of a complex number.", 1, 1, function_imsinh,
     Engineering, 0},
    {"IMSQRT", kKinds1, "IMSQRT(inumber)", "Square root of a complex number.", 1, 1, function_imsqrt,
     Engineering, 0},
    {"IMSUB", kKinds1, "IMSUB(inumber1, inumber2)", "Difference of two complex numbers.", 2, 2,
     function_imsub, Engineering, 0},
    {"IMSUM", kKinds0, "IMSUM(inumber1, [inumber2], ...)", "Sum of complex numbers.", 1, kAny, function_imsum,
     Engineering, 0},
    {"IMTAN", kKinds1, "IMTAN(inumber)", "Tangent of a complex number.", 1, 1, function_imtan, Engineering,
     0},
    {"BESSELJ", kKinds1, "BESSELJ(x, n)", "Bessel function of the first kind, J_n(x).", 2, 2,
     function_besselj, Engineering, 0},
    {"BESSELY", kKinds1, "BESSELY(x, n)", "Bessel function of the second kind, Y_n(x).", 2, 2,
     function_bessely, Engineering, 0},
    {"BESSELI", kKinds1, "BESSELI(x, n)", "Modified Bessel function of the first kind, I_n(x).", 2, 2,
     function_besseli, Engineering, 0},
    {"BESSELK", kKinds1, "BESSELK(x, n)", "Modified Bessel function of the second kind, K_n(x).", 2, 2,
     function_besselk, Engineering, 0},
};

}  // namespace engineering_rows

// Copies the constant rows into a new vector on each call, in table order, so a caller may change
// its copy without touching kRows. The two iterators select the vector's range constructor. Rows
// are filled by position, so a new one must follow the field order noted above kRows, with the
// minimum before the maximum: BIN2HEX has 1, 2 because places is optional, while BITAND has 2, 2.
// Two names may share an implementation, as ERFC and ERFC.PRECISE do. The radix functions read
// their first argument without checking the count, so their minimum must stay at least 1.
std::vector<FunctionSpec> engineering_function_specs() {
  return {std::begin(engineering_rows::kRows), std::end(engineering_rows::kRows)};
}

}  // namespace functions
