/*
 * Finds the position of a lookup value in a one-dimensional list, by scanning from either end or
 * by bisecting ordered data. The public functions at the end check their arguments, then hand a
 * generic search to with_elements, which runs it over stored values or over cells read through a
 * view. Positions count from 0 along the list, and an empty optional means nothing was found,
 * which is kept apart from an error. The bisections trust the caller about the order of the data
 * and do not verify it. No state is kept between calls.
 */
#include "functions/lookup/lookup_search.h"

#include <compare>
#include <string_view>

#include "functions/args.h"
#include "functions/range_view.h"
#include "functions/wildcard.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;
using core::ValueKind;

bool searchable_kind(const Value& v) { return v.is_number() || v.is_text() || v.is_bool(); }

// The element is the left operand throughout, so "less" means that the element lies below the
// lookup value.
std::strong_ordering compare(const Value& element, const Value& value) {
  return core::compare_values(element, value);
}

// A "~" alone also sends the text to the pattern matcher; a text with none of the three characters
// is compared by plain equality. A true result guarantees a text, which the pattern searches rely
// on when they call as_text().
bool wants_wildcards(const Value& value) {
  if (!value.is_text()) return false;
  return value.as_text().find_first_of("*?~") != std::string_view::npos;
}

// A list's elements as the searches below read them: stored ones in place,
// a view's cells each time one is reached. Each search is written once for
// both and reads an element once per step.
struct StoredElements {
  // Held by value, so that a scan keeps them in registers across calls.
  const Value* first;
  size_t count;
  // Distance between neighbours in units of Value: with a stride of 4, element 2 is first[8].
  size_t stride;
  size_t size() const { return count; }
  const Value& operator[](size_t i) const { return first[i * stride]; }
};

struct ViewElements {
  // A reference, so this wrapper must not outlive the list it was made from.
  const ValueList& list;
  size_t size() const { return list.size(); }
  // Returns by value. The searches bind the result to a const reference, which keeps the
  // temporary, and any text view taken from it, alive for the step.
  Value operator[](size_t i) const { return list.read(i); }
};

// The return type is deduced from both branches, so a search must give the same type for either
// kind of elements.
template <class Search>
auto with_elements(const ValueList& list, Search search) {
  if (list.view() != nullptr) return search(ViewElements{list});
  return search(StoredElements{list.first(), list.size(), list.stride()});
}

// Visits positions in search order until `visit` returns true; gives that
// position.
template <class Visit>
std::optional<size_t> scan(size_t n, bool backwards, Visit visit) {
  // Counts up in both directions and mirrors the index, since an unsigned counter running down
  // would wrap below 0. With n = 3, backwards visits 2, 1, 0.
  for (size_t k = 0; k < n; ++k) {
    const size_t i = backwards ? n - 1 - k : k;
    if (visit(i)) return i;
  }
  return std::nullopt;
}

// With `wildcards` the value must be a text. Running backwards gives the last equal element
// instead of the first.
template <class Elements>
std::optional<size_t> equal_scan(const Value& value, const Elements& list, bool wildcards, bool backwards) {
  if (wildcards) {
    const WildcardPattern pattern(value.as_text());
    return scan(list.size(), backwards, [&](size_t i) {
      const auto& e = list[i];
      return e.is_text() && pattern.matches(e.as_text());
    });
  }
  // The lookup equality, with the common kinds tested inline: exact
  // lookups scan whole columns.
  switch (value.kind()) {
    case ValueKind::Number: {
      const double x = value.as_number();
      return scan(list.size(), backwards, [&](size_t i) {
        const auto& e = list[i];
        // Identical doubles are accepted at once; the call is left for numbers that differ in
        // their bits yet may still compare equal.
        return e.is_number() && (e.as_number() == x || core::compare_numbers(e.as_number(), x) == 0);
      });
    }
    case ValueKind::Text: {
      const std::string_view text = value.as_text();
      return scan(list.size(), backwards, [&](size_t i) {
        const auto& e = list[i];
        return e.is_text() && core::compare_text_ci(text, e.as_text()) == 0;
      });
    }
    default:
      return scan(list.size(), backwards, [&](size_t i) { return lookup_equal(value, list[i], false); });
  }
}

// The closest element strictly below (want Less) or above (want Greater)
// the value in the value order, whatever its kind (numbers, then texts,
// then logicals, as the producers' results show: the nearest below a text
// may be the largest number); blanks and errors are never near. The first
// met wins a tie.
template <class Elements>
std::optional<size_t> nearest_scan(const Value& value, const Elements& list, std::strong_ordering want,
                                   bool backwards) {
  if (!searchable_kind(value)) return std::nullopt;
  // Below the value, closer means greater; above it, smaller.
  const std::strong_ordering closer =
      want == std::strong_ordering::less ? std::strong_ordering::greater : std::strong_ordering::less;
  // The visitor returns false every time, so the whole list is walked and the answer is left in
  // `best`, not in scan's result. For 7 in 5, 9, 5, 6 looking below, best goes from position 0 to
  // 3; without the 6 it would stay 0, or be 2 when run backwards.
  std::optional<size_t> best;
  scan(list.size(), backwards, [&](size_t i) {
    const auto& e = list[i];
    if (!searchable_kind(e) || compare(e, value) != want) return false;
    if (!best || compare(e, list[*best]) == closer) best = i;
    return false;
  });
  return best;
}

// The partition point of a bisection: how many leading elements pass the
// test, on data ordered so that passing elements come first. Blank
// elements are never tested.
template <class Elements, class Test>
size_t partition_point(const Elements& list, Test test) {
  const size_t n = list.size();
  if (n == 0) return 0;
  // The partition point stays within [base, base + size], and base is either 0 or an element that
  // passed. A blank at mid counts as failing and sends the search left. For "less than 5" in 1, 3,
  // 5, 7: mid 2 fails, mid 1 passes, and the final test of element 1 gives 2.
  size_t base = 0, size = n;
  while (size > 1) {
    const size_t half = size / 2, mid = base + half;
    const auto& e = list[mid];
    if (!e.is_empty() && test(e)) base = mid;
    size -= half;
  }
  const auto& e = list[base];
  if (e.is_empty()) return base;
  return test(e) ? base + 1 : base;
}

// Each mode picks a test that holds for a leading run of the list, then takes the element just
// after that run or the last one inside it. Mode 2 is treated as mode 0 here: wildcard characters
// are compared literally.
template <class Elements>
std::optional<size_t> bisection_search(const Value& value, const Elements& list, int64_t match_mode,
                                       bool descending) {
  using std::strong_ordering;
  const size_t n = list.size();
  auto is = [&](strong_ordering o) { return [&, o](const Value& e) { return compare(e, value) == o; }; };
  auto is_not = [&](strong_ordering o) { return [&, o](const Value& e) { return compare(e, value) != o; }; };
  const strong_ordering before = descending ? strong_ordering::greater : strong_ordering::less;
  switch (match_mode) {
    case 0:
    case 2: {
      // Counting the elements strictly before the value makes p the first of several equal ones.
      const size_t p = partition_point(list, is(before));
      if (p >= n) return std::nullopt;
      const auto& e = list[p];
      if (!e.is_empty() && compare(e, value) == 0) return p;
      return std::nullopt;
    }
    case -1:
      if (descending) {
        const size_t p = partition_point(list, is(strong_ordering::greater));
        return p < n ? std::optional<size_t>(p) : std::nullopt;
      } else {
        // Takes the last element not above the value: for 25 in 10, 20, 30 the partition point is
        // 2 and the answer position 1. Among equal elements this gives the last, while the
        // descending branch gives the first.
        const size_t p = partition_point(list, is_not(strong_ordering::greater));
        return p > 0 ? std::optional<size_t>(p - 1) : std::nullopt;
      }
    case 1:
      if (descending) {
        const size_t p = partition_point(list, is_not(strong_ordering::less));
        return p > 0 ? std::optional<size_t>(p - 1) : std::nullopt;
      } else {
        const size_t p = partition_point(list, is(strong_ordering::less));
        return p < n ? std::optional<size_t>(p) : std::nullopt;
      }
  }
  return std::nullopt;
}

// Bisects while looking only at elements of the value's own kind, so blanks and other kinds may
// lie between them. The list must not be empty, or `hi` would wrap. For 4 in ascending 1, 3, 3, 5,
// best moves to 1, then 2, and the 5 ends the search with 2.
template <class Elements>
std::optional<size_t> approximate_in(const Value& value, const Elements& list, bool descending) {
  const ValueKind kind = value.kind();
  const std::strong_ordering before = descending ? std::strong_ordering::greater : std::strong_ordering::less;
  size_t lo = 0, hi = list.size() - 1;
  std::optional<size_t> best;
  for (;;) {
    const size_t mid = lo + (hi - lo) / 2;
    // The last element of the value's kind in [lo, mid], and how it compares.
    std::optional<size_t> probe;
    std::strong_ordering order = std::strong_ordering::equal;
    // Walks left from mid to lo; the decrement inside the condition lets p reach 0 without
    // wrapping.
    for (size_t p = mid + 1; p-- > lo;) {
      const auto& e = list[p];
      if (e.kind() == kind) {
        probe = p;
        order = compare(e, value);
        break;
      }
    }
    // Nothing comparable in [lo, mid], so only the right part can still hold an answer.
    if (!probe) {
      if (mid >= hi) break;
      lo = mid + 1;
      continue;
    }
    const size_t p = *probe;
    if (order == 0) {
      // Moves to the end of the adjacent equal elements, even past `hi`: for 3 in 1, 3, 3, 5 the
      // probe hits 1 and the answer is 2. An element of another kind ends the run.
      size_t last = p;
      while (last + 1 < list.size()) {
        const auto& e = list[last + 1];
        if (e.kind() != kind || compare(e, value) != 0) break;
        ++last;
      }
      return last;
    }
    if (order == before) {
      best = p;
      lo = mid + 1;
      if (lo > hi) break;
    } else {
      // Everything from p to mid is ruled out, so hi drops below p, not just below mid; at p = 0
      // that subtraction would wrap.
      if (p == 0) break;
      hi = p - 1;
      if (lo > hi) break;
    }
  }
  return best;
}

// Gives the end of the first unbroken run of matches: "a*" in ab, ac, b, ad gives 1, not 3.
template <class Elements>
std::optional<size_t> wildcard_run_in(const Value& value, const Elements& list) {
  std::optional<size_t> hit = equal_scan(value, list, true, false);
  if (!hit) return hit;
  const WildcardPattern pattern(value.as_text());
  while (*hit + 1 < list.size()) {
    const auto& e = list[*hit + 1];
    if (!e.is_text() || !pattern.matches(e.as_text())) break;
    ++*hit;
  }
  return hit;
}

template <class Elements>
core::CellResult<std::optional<size_t>> mode_search_in(const Value& value, const Elements& list,
                                                       int64_t match_mode, int64_t search_mode) {
  // Bisection returns before wildcards are considered, so patterns take effect in the scanning
  // modes alone.
  if (search_mode == 2 || search_mode == -2)
    return std::optional<size_t>(bisection_search(value, list, match_mode, search_mode == -2));

  const bool backwards = search_mode == -1;
  const bool wildcards = match_mode == 2 && wants_wildcards(value);
  // Equality must be tried first, because nearest_scan accepts strictly smaller or larger elements
  // and would pass over an equal one.
  if (auto hit = equal_scan(value, list, wildcards, backwards)) return std::optional<size_t>(hit);
  if (match_mode == 0 || match_mode == 2) return std::optional<size_t>();
  return std::optional<size_t>(nearest_scan(
      value, list, match_mode == -1 ? std::strong_ordering::less : std::strong_ordering::greater, backwards));
}

}  // namespace

// The list is a single line of the view starting at (row_, col_); i moves down the column or along
// the row.
core::Value ValueList::read(size_t i) const {
  return down_ ? view_->value_at(row_ + i, col_) : view_->value_at(row_, col_ + i);
}

core::CellResult<core::Value> normalise_lookup_value(const core::Value& value) {
  const Value& v = scalar_of(value);
  if (v.is_error()) return v.as_error();
  // A blank lookup value searches as the number 0, while an error is handed back before any search
  // starts.
  if (v.is_empty()) return Value::number(0);
  return v;
}

std::optional<size_t> approximate_search(const core::Value& value, const ValueList& list, bool descending) {
  // Guards approximate_in, which computes size() - 1 and needs a value that can be ordered.
  if (!searchable_kind(value) || list.size() == 0) return std::nullopt;
  return with_elements(list,
                       [&](const auto& elements) { return approximate_in(value, elements, descending); });
}

std::optional<size_t> exact_search(const core::Value& value, const ValueList& list) {
  return with_elements(
      list, [&](const auto& elements) { return equal_scan(value, elements, wants_wildcards(value), false); });
}

std::optional<size_t> wildcard_run(const core::Value& value, const ValueList& list) {
  if (!wants_wildcards(value)) return std::nullopt;
  return with_elements(list, [&](const auto& elements) { return wildcard_run_in(value, elements); });
}

core::CellResult<std::optional<size_t>> mode_search(const core::Value& value, const ValueList& list,
                                                    int64_t match_mode, int64_t search_mode) {
  // Unknown modes give an error rather than "not found"; the searches below rely on these ranges
  // and treat any other mode as a plain scan or no match.
  if (match_mode < -1 || match_mode > 2) return CellError::Value;
  if (search_mode != -2 && search_mode != -1 && search_mode != 1 && search_mode != 2) return CellError::Value;
  return with_elements(
      list, [&](const auto& elements) { return mode_search_in(value, elements, match_mode, search_mode); });
}

}  // namespace functions
