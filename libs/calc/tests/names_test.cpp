#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "calc/calc_context.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"

namespace {

using calc_test::Book;
using calc_test::num;
using calc_test::show;
using calc_test::txt;

struct NameCase {
  const char* formula;
  const char* at;
  size_t sheet;
  const char* want;
};

Book names_book() {
  Book book;
  book.add_sheet("Data");
  for (int r = 1; r <= 6; ++r) {
    book.set("A" + std::to_string(r), num(r));
    book.set("C" + std::to_string(r), num(100 + r));
    book.set("A" + std::to_string(r), num(1000 + r), 1);
  }
  book.set("B2", num(0.5), 1);
  book.name("Rate", "=Data!$B$2");
  book.name("Rate", "=7", 1);  // local to Data
  book.name("Rel", "=A1");
  book.name("Above", "=A1048576");  // one row up, wrapping around the sheet
  book.name("Broken", "=1+");
  book.name("Here", "=A1", 1);  // evaluated on Data wherever it is used
  book.name("Twice", "=Rate*2");
  book.name("Pair", "=$A$1:$A$2");
  book.name("Const", "42");
  return book;
}

TEST(Names, DefinedNamesResolveRelativeToTheFormulaCell) {
  const Book book = names_book();
  const NameCase cases[] = {
      {"=Rate", "A1", 0, "0.5"},
      {"=Rate", "A1", 1, "7"},
      {"=rate*2", "A1", 0, "1"},
      {"=Data!Rate", "A1", 0, "7"},
      {"='Data'!Rate", "A1", 0, "7"},
      {"=Sheet1!Rate", "A1", 1, "0.5"},
      {"=Twice", "A1", 0, "1"},
      {"=Rel", "C5", 0, "105"},
      {"=Rel", "A3", 0, "3"},
      {"=Rel", "A3", 1, "1003"},
      {"=Above", "C5", 0, "104"},
      {"=Data!Here", "A4", 0, "1004"},
      {"=SUM(Pair)", "Z9", 0, "3"},
      {"=Const+1", "Z9", 0, "43"},
      {"=Broken", "A1", 0, "#NAME?"},
      {"=Nobody", "A1", 0, "#NAME?"},
      {"=Here", "A1", 0, "#NAME?"},
      {"=Nope!Rate", "A1", 0, "#NAME?"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(show(book.eval(c.formula, c.at, c.sheet)), c.want) << c.formula << " at " << c.at;
}

TEST(Names, ANameKeepsItsReferenceAndItsSheet) {
  const Book book = names_book();
  EXPECT_EQ(show(book.eval_result("=Pair", "Z9")), "0!A1:A2");
  EXPECT_EQ(show(book.eval_result("=Rel", "B7", 1)), "1!B7");
  // A sheet-scoped name's formula runs on its own sheet, then the formula
  // cell's sheet applies again.
  EXPECT_EQ(show(book.eval("=Data!Here+A1", "A1", 0)), "1002");
}

TEST(Names, DefinedNameMeaningsForThePrecedentScan) {
  Book book = names_book();
  book.table(0, "Sales", "E1:F4", true, true, {"Item", "Qty"});
  book.table(0, "Header", "H1:H1", true, false, {"Only"});
  const auto sales = calc::resolve_defined_name(book.wb, 0, 0, 0, "sales");
  ASSERT_TRUE(std::holds_alternative<calc::RefArea>(sales));
  EXPECT_EQ(std::get<calc::RefArea>(sales), (calc::RefArea{1, 4, 2, 5, 0}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(calc::resolve_defined_name(book.wb, 0, 0, 0, "Header")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(calc::resolve_defined_name(book.wb, 0, 0, 0, "Broken")));

  const auto rel = calc::resolve_defined_name(book.wb, 0, 4, 2, "Rel");
  ASSERT_TRUE(std::holds_alternative<calc::DefinedFormula>(rel));
  const auto& f = std::get<calc::DefinedFormula>(rel);
  EXPECT_EQ(f.sheet, 0u);
  EXPECT_EQ(f.text, "=A1");
  const auto& ref = f.tree->as<formula::RefNode>().ref;
  EXPECT_EQ(ref.area.start.row, 4u);
  EXPECT_EQ(ref.area.start.col, 2u);

  const auto local = calc::resolve_defined_name(book.wb, 0, 0, 0, "Data!Here");
  ASSERT_TRUE(std::holds_alternative<calc::DefinedFormula>(local));
  EXPECT_EQ(std::get<calc::DefinedFormula>(local).sheet, 1u);
  // A workbook-wide name written with a sheet prefix runs on the formula's own sheet.
  const auto global = calc::resolve_defined_name(book.wb, 0, 0, 0, "Data!Twice");
  ASSERT_TRUE(std::holds_alternative<calc::DefinedFormula>(global));
  EXPECT_EQ(std::get<calc::DefinedFormula>(global).sheet, 0u);
}

TEST(Names, TableNamesStandForTheirDataRows) {
  Book book;
  book.table(0, "Sales", "A1:B4", true, true, {"Item", "Qty"});
  book.set("B2", num(3));
  book.set("B3", num(4));
  book.set("B4", num(100));  // the totals row
  EXPECT_EQ(show(book.eval_result("=Sales", "D1")), "0!A2:B3");
  EXPECT_EQ(show(book.eval("=SUM(Sales)", "D1")), "7");
}

TEST(Names, LocalBindingsComeBeforeDefinedNames) {
  Book book = names_book();
  uint64_t rng = 0;
  static const calc::FormulaTrees kNone;
  calc::CalcContext ctx(book.wb, kNone, rng, 0);
  calc::EvalFrame frame(ctx, 0, 0, 0);
  frame.bindings.push_back({"rate", calc::EvalResult(num(1))});
  frame.bindings.push_back({"x", calc::EvalResult(calc::RefArea{0, 0, 1, 0, 0})});
  frame.bindings.push_back({"RATE", calc::EvalResult(num(2))});
  EXPECT_EQ(show(calc::resolve_name(frame, "Rate")), "2");
  EXPECT_EQ(show(calc::resolve_name(frame, "X")), "0!A1:A2");
  // A defined name's formula is evaluated in the frame of its use, so a local
  // name of the same spelling is seen inside it.
  EXPECT_EQ(show(calc::resolve_name(frame, "Twice")), "4");
  EXPECT_EQ(frame.sheet, 0u);
  EXPECT_EQ(frame.depth, 0u);
}

}  // namespace

namespace {

// The text of the formula's result evaluated in a child process, or
// "(still running)" when it takes longer than a few seconds: a name whose
// cost is exponential would never give one.
std::string eval_in_time(const Book& book, const std::string& formula) {
  int out[2];
  if (::pipe(out) != 0) return "(no pipe)";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    const std::string text = show(book.eval(formula));
    (void)!::write(out[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text = "(still running)";
  pollfd ready{out[0], POLLIN, 0};
  if (child > 0 && ::poll(&ready, 1, 5000) == 1) {
    text.clear();
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  }
  ::close(out[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return text;
}

}  // namespace

TEST(Names, ANameMetAgainWhileItIsEvaluatedIsCircularAtOnce) {
  Book book;
  book.name("TWO", "=TWO+TWO");
  book.name("aa", "=bb+bb");
  book.name("bb", "=cc+cc");
  book.name("cc", "=aa+aa");
  book.name("Back", "=IFERROR(Forth,5)");
  book.name("Forth", "=Back+1");
  book.name("Outside", "=IFERROR(aa,7)");
  const NameCase cases[] = {
      {"=TWO", "A1", 0, "#CIRC!"},
      {"=aa", "A1", 0, "#CIRC!"},
      {"=cc*2", "A1", 0, "#CIRC!"},
      // Every name of a cycle is circular, whichever of them is met first.
      {"=Back", "A1", 0, "#CIRC!"},
      {"=Forth", "A1", 0, "#CIRC!"},
      // A name that only uses a cycle is not part of it.
      {"=Outside", "A1", 0, "7"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(eval_in_time(book, c.formula), c.want) << c.formula;
}

TEST(Names, ANameUsedManyTimesIsEvaluatedOncePerSetting) {
  Book book;
  // 60 names that each use the next twice: 2^60 evaluations one by one.
  book.name("lvl_60", "=1");
  for (int i = 59; i >= 0; --i)
    book.name("lvl_" + std::to_string(i),
              "=lvl_" + std::to_string(i + 1) + "+(lvl_" + std::to_string(i + 1) + ")");
  EXPECT_EQ(eval_in_time(book, "=lvl_0=2^60"), "TRUE");

  // What a name's result depends on besides its text keeps it apart: the
  // local names its formula sees, a lambda's argument of each call, and
  // random numbers, drawn anew for every use.
  book.name("Dbl", "=x*2");
  book.name("Roll", "=RAND()");
  book.name("Fact", "=LAMBDA(n,IF(n<=1,1,n*Fact(n-1)))");
  EXPECT_EQ(show(book.eval("=LET(x,1,Dbl)+LET(x,2,Dbl)")), "6");
  EXPECT_EQ(show(book.eval("=SUM(MAP({1,2,3},LAMBDA(x,Dbl)))")), "12");
  EXPECT_EQ(show(book.eval("=Roll=Roll")), "FALSE");
  // A name whose lambda calls itself is not circular: the name's own
  // evaluation ends before each call.
  EXPECT_EQ(show(book.eval("=Fact(10)")), "3628800");
}
