// The financial rows.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/financial/annuities.h"
#include "functions/financial/bonds.h"
#include "functions/financial/cash_flows.h"
#include "functions/financial/coupons.h"
#include "functions/financial/depreciation.h"
#include "functions/financial/euro.h"
#include "functions/financial/securities.h"
#include "functions/function_entry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace financial_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"PMT", kKinds1, "PMT(rate, nper, pv, [fv], [type])",
     "Periodic payment for a loan or annuity with constant payments and rate.", 3, 5, function_pmt, Financial,
     0},
    {"IPMT", kKinds1, "IPMT(rate, per, nper, pv, [fv], [type])", "Interest part of a given period's payment.",
     4, 6, function_ipmt, Financial, 0},
    {"PPMT", kKinds1, "PPMT(rate, per, nper, pv, [fv], [type])",
     "Principal part of a given period's payment.", 4, 6, function_ppmt, Financial, 0},
    {"PV", kKinds1, "PV(rate, nper, pmt, [fv], [type])",
     "Present value of a series of equal future payments.", 3, 5, function_pv, Financial, 0},
    {"FV", kKinds1, "FV(rate, nper, pmt, [pv], [type])",
     "Future value of an investment with constant payments and rate.", 3, 5, function_fv, Financial, 0},
    {"NPER", kKinds1, "NPER(rate, pmt, pv, [fv], [type])",
     "Number of periods needed to pay off or accumulate an amount.", 3, 5, function_nper, Financial, 0},
    {"RATE", kKinds1, "RATE(nper, pmt, pv, [fv], [type], [guess])",
     "Interest rate per period of an annuity, found iteratively.", 3, 6, function_rate, Financial, 0},
    {"CUMIPMT", kKinds1, "CUMIPMT(rate, nper, pv, start_period, end_period, type)",
     "Total interest paid between two periods.", 6, 6, function_cumipmt, Financial, 0},
    {"CUMPRINC", kKinds1, "CUMPRINC(rate, nper, pv, start_period, end_period, type)",
     "Total principal repaid between two periods.", 6, 6, function_cumprinc, Financial, 0},
    {"NPV", kKinds10, "NPV(rate, value1, [value2], ...)",
     "Net present value of periodic cash flows at a discount rate.", 2, kAny, function_npv, Financial, 0},
    {"XNPV", kKinds100, "XNPV(rate, values, dates)", "Net present value of cash flows on specific dates.", 3,
     3, function_xnpv, Financial, 0},
    {"IRR", kKinds01, "IRR(values, [guess])", "Internal rate of return of periodic cash flows.", 1, 2,
     function_irr, Financial, 0},
    {"XIRR", kKinds001, "XIRR(values, dates, [guess])",
     "Internal rate of return of cash flows on specific dates.", 2, 3, function_xirr, Financial, 0},
    {"MIRR", kKinds011, "MIRR(values, finance_rate, reinvest_rate)",
     "Modified internal rate of return using separate borrow and reinvest rates.", 3, 3, function_mirr,
     Financial, 0},
    {"FVSCHEDULE", kKinds10, "FVSCHEDULE(principal, schedule)",
     "Future value of a principal after a series of compound rates.", 2, 2, function_fvschedule, Financial,
     0},
    {"EFFECT", kKinds1, "EFFECT(nominal_rate, npery)",
     "Effective annual rate from a nominal rate and compounding periods.", 2, 2, function_effect, Financial,
     0},
    {"NOMINAL", kKinds1, "NOMINAL(effect_rate, npery)",
     "Nominal annual rate from an effective rate and compounding periods.", 2, 2, function_nominal, Financial,
     0},
    {"ISPMT", kKinds1, "ISPMT(rate, per, nper, pv)",
     "Interest paid in a period of a loan with even principal payments.", 4, 4, function_ispmt, Financial, 0},
    {"PDURATION", kKinds1, "PDURATION(rate, pv, fv)",
     "Periods needed for an investment to grow to a target value.", 3, 3, function_pduration, Financial, 0},
    {"RRI", kKinds1, "RRI(nper, pv, fv)", "Equivalent interest rate for the growth of an investment.", 3, 3,
     function_rri, Financial, 0},
    {"DOLLARDE", kKinds1, "DOLLARDE(fractional_dollar, fraction)",
     "Converts a fractional price notation to a decimal number.", 2, 2, function_dollarde, Financial, 0},
    {"DOLLARFR", kKinds1, "DOLLARFR(decimal_dollar, fraction)",
     "Converts a decimal price to fractional notation.", 2, 2, function_dollarfr, Financial, 0},
    {"SLN", kKinds1, "SLN(cost, salvage, life)", "Straight-line depreciation for one period.", 3, 3,
     function_sln, Financial, 0},
    {"SYD", kKinds1, "SYD(cost, salvage, life, per)", "Sum-of-years'-digits depreciation for a period.", 4, 4,
     function_syd, Financial, 0},
    {"DB", kKinds1, "DB(cost, salvage, life, period, [month])",
     "Fixed-declining-balance depreciation for a period.", 4, 5, function_db, Financial, 0},
    {"DDB", kKinds1, "DDB(cost, salvage, life, period, [factor])",
     "Double-declining-balance (or other factor) depreciation for a period.", 4, 5, function_ddb, Financial,
     0},
    {"VDB", kKinds1, "VDB(cost, salvage, life, start_period, end_period, [factor], [no_switch])",
     "Declining-balance depreciation over any span of periods, switching to straight line.", 5, 7,
     function_vdb, Financial, 0},
    {"AMORLINC", kKinds1, "AMORLINC(cost, date_purchased, first_period, salvage, period, rate, [basis])",
     "French linear depreciation prorated for the first period.", 6, 7, function_amorlinc, Financial, 0},
    {"AMORDEGRC", kKinds1, "AMORDEGRC(cost, date_purchased, first_period, salvage, period, rate, [basis])",
     "French degressive depreciation with a life-based coefficient.", 6, 7, function_amordegrc, Financial, 0},
    {"ACCRINT", kKinds1,
     "ACCRINT(issue, first_interest, settlement, rate, par, frequency, [basis], [calc_method])",
     "Accrued interest of a security paying periodic interest.", 6, 8, function_accrint, Financial, 0},
    {"ACCRINTM", kKinds1, "ACCRINTM(issue, settlement, rate, [par], [basis])",
     "Accrued interest of a security paying interest at maturity.", 3, 5, function_accrintm, Financial, 0},
    {"COUPDAYBS", kKinds1, "COUPDAYBS(settlement, maturity, frequency, [basis])",
     "Days from the start of the coupon period to settlement.", 3, 4, function_coupdaybs, Financial, 0},
    {"COUPDAYS", kKinds1, "COUPDAYS(settlement, maturity, frequency, [basis])",
     "Days in the coupon period that contains settlement.", 3, 4, function_coupdays, Financial, 0},
    {"COUPDAYSNC", kKinds1, "COUPDAYSNC(settlement, maturity, frequency, [basis])",
     "Days from settlement to the next coupon date.", 3, 4, function_coupdaysnc, Financial, 0},
    {"COUPNCD", kKinds1, "COUPNCD(settlement, maturity, frequency, [basis])",
     "Next coupon date after settlement.", 3, 4, function_coupncd, Financial, 0},
    {"COUPPCD", kKinds1, "COUPPCD(settlement, maturity, frequency, [basis])",
     "Previous coupon date on or before settlement.", 3, 4, function_couppcd, Financial, 0},
    {"COUPNUM", kKinds1, "COUPNUM(settlement, maturity, frequency, [basis])",
     "Number of coupons payable between settlement and maturity.", 3, 4, function_coupnum, Financial, 0},
    {"DISC", kKinds1, "DISC(settlement, maturity, pr, redemption, [basis])", "Discount rate of a security.",
     4, 5, function_disc, Financial, 0},
    {"PRICEDISC", kKinds1, "PRICEDISC(settlement, maturity, discount, redemption, [basis])",
     "Price per 100 face value of a discounted security.", 4, 5, function_pricedisc, Financial, 0},
    {"YIELDDISC", kKinds1, "YIELDDISC(settlement, maturity, pr, redemption, [basis])",
     "Annual yield of a discounted security.", 4, 5, function_yielddisc, Financial, 0},
    {"INTRATE", kKinds1, "INTRATE(settlement, maturity, investment, redemption, [basis])",
     "Interest rate of a fully invested security.", 4, 5, function_intrate, Financial, 0},
    {"RECEIVED", kKinds1, "RECEIVED(settlement, maturity, investment, discount, [basis])",
     "Amount received at maturity for a fully invested security.", 4, 5, function_received, Financial, 0},
    {"TBILLPRICE", kKinds1, "TBILLPRICE(settlement, maturity, discount)",
     "Price per 100 face value of a Treasury bill.", 3, 3, function_tbillprice, Financial, 0},
    {"TBILLYIELD", kKinds1, "TBILLYIELD(settlement, maturity, pr)", "Yield of a Treasury bill.", 3, 3,
     function_tbillyield, Financial, 0},
    {"TBILLEQ", kKinds1, "TBILLEQ(settlement, maturity, discount)",
     "Bond-equivalent yield of a Treasury bill.", 3, 3, function_tbilleq, Financial, 0},
    {"PRICEMAT", kKinds1, "PRICEMAT(settlement, maturity, issue, rate, yld, [basis])",
     "Price per 100 face value of a security paying interest at maturity.", 5, 6, function_pricemat,
     Financial, 0},
    {"YIELDMAT", kKinds1, "YIELDMAT(settlement, maturity, issue, rate, pr, [basis])",
     "Annual yield of a security paying interest at maturity.", 5, 6, function_yieldmat, Financial, 0},
    {"PRICE", kKinds1, "PRICE(settlement, maturity, rate, yld, redemption, frequency, [basis])",
     "Price per 100 face value of a security paying periodic interest.", 6, 7, function_price, Financial, 0},
    {"YIELD", kKinds1, "YIELD(settlement, maturity, rate, pr, redemption, frequency, [basis])",
     "Yield of a security paying periodic interest.", 6, 7, function_yield, Financial, 0},
    {"DURATION", kKinds1, "DURATION(settlement, maturity, coupon, yld, frequency, [basis])",
     "Macaulay duration of a security with periodic interest.", 5, 6, function_duration, Financial, 0},
    {"MDURATION", kKinds1, "MDURATION(settlement, maturity, coupon, yld, frequency, [basis])",
     "Modified duration of a security with periodic interest.", 5, 6, function_mduration, Financial, 0},
    {"ODDFPRICE", kKinds1,
     "ODDFPRICE(settlement, maturity, issue, first_coupon, rate, yld, redemption, frequency, [basis])",
     "Price per 100 face value of a security with an odd first period.", 8, 9, function_oddfprice, Financial,
     0},
    {"ODDFYIELD", kKinds1,
     "ODDFYIELD(settlement, maturity, issue, first_coupon, rate, pr, redemption, frequency, [basis])",
     "Yield of a security with an odd first period.", 8, 9, function_oddfyield, Financial, 0},
    {"ODDLPRICE", kKinds1,
     "ODDLPRICE(settlement, maturity, last_interest, rate, yld, redemption, frequency, [basis])",
     "Price per 100 face value of a security with an odd last period.", 7, 8, function_oddlprice, Financial,
     0},
    {"ODDLYIELD", kKinds1,
     "ODDLYIELD(settlement, maturity, last_interest, rate, pr, redemption, frequency, [basis])",
     "Yield of a security with an odd last period.", 7, 8, function_oddlyield, Financial, 0},
    {"EUROCONVERT", kKinds1,
     "EUROCONVERT(number, source, target, [full_precision], [triangulation_precision])",
     "Converts between the euro and the former euro member currencies at the fixed rates.", 3, 5,
     function_euroconvert, AddIn, 0},
};

}  // namespace financial_rows

// Hands the financial rows over as a vector, in table order and freshly built on each call. A
// row's fields are matched by position, so a new row has to follow the order name, kinds,
// signature, description, min, max, implementation, category, flags. The min and max must agree
// with the signature text: PMT names three plain and two bracketed arguments, hence 3 and 5, while
// NPV is open-ended and takes kAny as its max. EUROCONVERT is the one row filed under AddIn
// instead of Financial. An implementation can index the arguments below its min directly but has
// to allow for the optional ones being absent.
std::vector<FunctionSpec> financial_function_specs() {
  // The braces hold a pair of pointers, which do not convert to FunctionSpec, so the vector's
  // range constructor copies the rows between them. The end comes from the array type itself, so
  // adding or removing a row needs no count to be updated here.
  return {std::begin(financial_rows::kRows), std::end(financial_rows::kRows)};
}

}  // namespace functions
