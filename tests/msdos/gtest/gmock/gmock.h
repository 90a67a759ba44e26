/*
 * Each factory function here returns a small matcher object that keeps its own copy of what it
 * looks for, if anything, and offers a test of a value and a text of the expectation. EXPECT_THAT
 * and ASSERT_THAT hand the value and the matcher to checkThat, which tests first and builds the
 * text after a mismatch. The AssertionResult it returns goes through the check macro of gtest.h,
 * so messages by << and the fatal return work as in the other checks.
 */
#pragma once

// GoogleMock's header, which some tests include beside GoogleTest's: on DOS
// only the matchers those tests check values with (HasSubstr, StartsWith,
// IsEmpty, ElementsAre of values) through EXPECT_THAT and ASSERT_THAT. A
// failure says what the matcher expects and shows the value, as
// GoogleMock's does.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

namespace testing {
namespace internal {

struct HasSubstrMatcher {
  std::string part;
  // An empty part is found at position 0, so it matches any text.
  bool matches(std::string_view value) const { return value.find(part) != std::string_view::npos; }
  std::string describe() const { return "has substring " + printQuoted(part); }
};

struct StartsWithMatcher {
  std::string start;
  bool matches(std::string_view value) const { return value.starts_with(start); }
  std::string describe() const { return "starts with " + printQuoted(start); }
};

struct IsEmptyMatcher {
  template <Range T>
  bool matches(const T& value) const {
    // Compares iterators, so the type needs no empty(), and a std::string works as well as a
    // vector.
    return value.begin() == value.end();
  }
  std::string describe() const { return "is empty"; }
};

// Each element equal to its value, in order, and no more elements.
template <typename... Element>
struct ElementsAreMatcher {
  std::tuple<Element...> elements;

  template <Range T>
  bool matches(const T& value) const {
    std::size_t count = 0;
    for (auto it = value.begin(); it != value.end(); ++it) ++count;
    // Must come before the comparison, which advances once per expected element without looking
    // for the end and would read past a shorter range.
    if (count != sizeof...(Element)) return false;
    auto it = value.begin();
    // The && fold goes from left to right and stops at the first mismatch. For ElementsAre() the
    // empty fold is true, the count having already required an empty range.
    return std::apply([&](const auto&... element) { return ((*it++ == element) && ...); },
                      elements);
  }
  // ElementsAre("a", "b") gives "has 2 elements where", then on lines of their own: element #0 is
  // equal to "a", and element #1 is equal to "b".
  std::string describe() const {
    std::string out = "has " + printUnsigned(sizeof...(Element)) + " elements where";
    std::size_t index = 0;
    std::apply(
        [&](const auto&... element) {
          ((out += (index == 0 ? "\n" : ",\n") + std::string("element #") +
                   printUnsigned(index) + " is equal to " + print(element),
            ++index),
           ...);
        },
        elements);
    return out;
  }
};

template <typename T, typename Matcher>
AssertionResult checkThat(const char* expression, const T& value, const Matcher& matcher) {
  if (matcher.matches(value)) return AssertionResult(true);
  return AssertionResult(false, std::string("Value of: ") + expression +
                                    "\nExpected: " + matcher.describe() +
                                    "\n  Actual: " + print(value));
}

}  // namespace internal

inline internal::HasSubstrMatcher HasSubstr(std::string part) { return {std::move(part)}; }
inline internal::StartsWithMatcher StartsWith(std::string start) { return {std::move(start)}; }
inline internal::IsEmptyMatcher IsEmpty() { return {}; }
// Taken by value, so a string literal is kept as const char* and compared by the == of the range's
// element type.
template <typename... Element>
internal::ElementsAreMatcher<Element...> ElementsAre(Element... elements) {
  return {std::tuple<Element...>(elements...)};
}

}  // namespace testing

#define EXPECT_THAT(value, matcher)                                            \
  TOLVARN_GTEST_CHECK_(::testing::internal::checkThat(#value, value, matcher), \
                       TOLVARN_GTEST_NONFATAL_)
#define ASSERT_THAT(value, matcher)                                            \
  TOLVARN_GTEST_CHECK_(::testing::internal::checkThat(#value, value, matcher), \
                       TOLVARN_GTEST_FATAL_)
