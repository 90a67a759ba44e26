/*
 * Macros turn tests and checks into calls on a few small types and on the runner's functions
 * declared here. TEST and TEST_F register a factory for a class made from the body, TEST_P a
 * pattern, and INSTANTIATE_TEST_SUITE_P the values for it, all by static initialisers; RunAllTests
 * then makes and runs the cases. A comparing check gets an AssertionResult and, if it is false,
 * assigns a Message to a Reporter, whose operator= records the failure. A parameter reaches its
 * test through a static pointer in WithParamInterface, set before the test object is made.
 */
#pragma once

// The part of GoogleTest's interface that the logic tests use, for the DOS
// build, where GoogleTest itself would need much of a C library (locales
// through iostream, stdio, processes for death tests). Tests, fixtures and
// parameterised suites are registered as GoogleTest registers them; the
// results are written through DOS in GoogleTest's own line format.
// Values are shown by a printer of our own: no std::ostream is made, so a
// test's PrintTo is never called (GoogleTest shows a parameter by it).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace testing {

// The text a failure carries, built by <<.
class Message {
 public:
  Message() = default;
  template <typename T>
  Message& operator<<(const T& value);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

namespace internal {

std::string printNumber(long long value);
std::string printUnsigned(unsigned long long value);
std::string printHex(unsigned long long value);
std::string printQuoted(std::string_view text);
std::string printBytes(const void* object, std::size_t size);

// Asks for member functions begin and end on a const object, so a built-in array is not a Range.
template <typename T>
concept Range = requires(const T& range) {
  range.begin();
  range.end();
};

// A value as a failure shows it.
template <typename T>
std::string print(const T& value) {
  using Plain = std::remove_cvref_t<T>;
  // The order of the branches matters: bool and char are integral types and must come before the
  // integers, and std::string has begin and end, so texts must come before Range or they would
  // show as lists of characters.
  if constexpr (std::is_same_v<Plain, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<Plain, char>) {
    // The character and its code: 'A' shows as "A" (65). The cast keeps codes above 127 from
    // turning negative where char is signed.
    return printQuoted(std::string_view(&value, 1)) + " (" +
           printNumber(static_cast<unsigned char>(value)) + ")";
  } else if constexpr (std::is_same_v<Plain, std::nullptr_t>) {
    return "(nullptr)";
  } else if constexpr (std::is_enum_v<Plain>) {
    // An enum class does not convert to a number by itself, hence the cast: Colour::Green,
    // declared as 2, shows as 2.
    return print(static_cast<std::underlying_type_t<Plain>>(value));
  } else if constexpr (std::is_integral_v<Plain> && std::is_signed_v<Plain>) {
    return printNumber(value);
  } else if constexpr (std::is_integral_v<Plain>) {
    return printUnsigned(value);
  } else if constexpr (std::is_floating_point_v<Plain>) {
    return printNumber(static_cast<long long>(value)) + " (rounded)";
  } else if constexpr (std::is_convertible_v<const Plain&, std::string_view>) {
    if constexpr (std::is_pointer_v<std::decay_t<Plain>>) {
      // A std::string_view must not be made from a null pointer, so a null const char* is caught
      // first.
      if (value == nullptr) return "NULL";
    }
    return printQuoted(std::string_view(value));
  } else if constexpr (std::is_pointer_v<Plain>) {
    return printHex(reinterpret_cast<std::uintptr_t>(value));
  } else if constexpr (requires {
                         value.has_value();
                         *value;
                       }) {
    // Recognised by its members, not by name: a std::optional<int> holding 4 shows as (4).
    return value.has_value() ? "(" + print(*value) + ")" : "(nullopt)";
  } else if constexpr (requires {
                         value.first;
                         value.second;
                       }) {
    return "(" + print(value.first) + ", " + print(value.second) + ")";
  } else if constexpr (Range<Plain>) {
    std::string out = "{";
    // The first separator is a lone space, so the values 1 and 2 show as { 1, 2 } and an empty
    // range as { }.
    const char* separator = " ";
    for (const auto& element : value) {
      out += separator + print(element);
      separator = ", ";
    }
    return out + " }";
  } else {
    // For a type that no branch above takes, such as a plain struct: its size and its raw bytes,
    // padding included.
    return printBytes(&value, sizeof value);
  }
}

// What a message takes in: texts as they are, everything else printed.
template <typename T>
std::string messageText(const T& value) {
  using Plain = std::remove_cvref_t<T>;
  // Unlike in print, a character or text gets no quotes or escapes here, so a message reads as it
  // was written.
  if constexpr (std::is_same_v<Plain, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_convertible_v<const Plain&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<Plain, Message>) {
    return value.text();
  } else {
    return print(value);
  }
}

}  // namespace internal

// Defined after internal because it calls messageText, which itself names Message. Returning the
// message lets << be chained.
template <typename T>
Message& Message::operator<<(const T& value) {
  text_ += internal::messageText(value);
  return *this;
}

// The outcome of one check: true, or false with what failed.
class AssertionResult {
 public:
  explicit AssertionResult(bool success, std::string failure = {})
      : success_(success), failure_(std::move(failure)) {}
  // Explicit still allows the test in the check macro's if, but no silent conversion to a number.
  explicit operator bool() const { return success_; }
  const std::string& failure() const { return failure_; }

 private:
  bool success_;
  std::string failure_;
};

class Test {
 public:
  // runCase deletes the test through a Test pointer, which needs a virtual destructor.
  virtual ~Test() = default;
  virtual void SetUp() {}
  // Also called after a SetUp that failed, threw or skipped, so an override must cope with a state
  // that is only partly set up.
  virtual void TearDown() {}
  virtual void TestBody() = 0;
};

// There is one current pointer per type T, shared by the suites with that parameter type. GetParam
// dereferences it unchecked, so it may be called only after a case's select has run.
template <typename T>
class WithParamInterface {
 public:
  using ParamType = T;
  virtual ~WithParamInterface() = default;
  static const T& GetParam() { return *current; }
  static inline const T* current = nullptr;  // set for each case as it runs
};

template <typename T>
class TestWithParam : public Test, public WithParamInterface<T> {};

template <typename T>
struct TestParamInfo {
  T param;
  std::size_t index;
};

namespace internal {

// The values of a parameterised suite, converted to its parameter type
// when the suite is instantiated.
template <typename... Value>
struct ValueList {
  // Kept in their own types, since Values is not told the suite's parameter type. as<T> converts
  // each by T(value): 20 and 30 become a std::vector<int> of 20 and 30.
  std::tuple<Value...> values;
  template <typename T>
  std::vector<T> as() const {
    return std::apply([](const auto&... value) { return std::vector<T>{T(value)...}; }, values);
  }
};

template <typename Element>
struct ValueArray {
  std::vector<Element> values;
  template <typename T>
  std::vector<T> as() const {
    return std::vector<T>(values.begin(), values.end());
  }
};

using Factory = std::function<Test*()>;

// Registration, run before main as GoogleTest's is.
bool addTest(const char* suite, const char* name, const char* file, int line, Factory factory);
// The suite must be spelt as in addInstantiation, because the runner matches the two by text.
bool addPattern(const char* suite, const char* name, Factory factory);
// One instantiation: for each value, a name and a function that makes the
// value current for the suite's cases.
struct Instance {
  std::string name;
  // The parameter lives inside this function object, so the copy that is called must outlive the
  // case.
  std::function<void()> select;
};
bool addInstantiation(const char* prefix, const char* suite,
                      std::function<std::vector<Instance>()> instances);

struct IndexName {
  template <typename T>
  std::string operator()(const TestParamInfo<T>& info) const {
    // Two values in PassingIndexed of Numbers give the cases PassingIndexed/Numbers.AreSmall/0 and
    // PassingIndexed/Numbers.AreSmall/1.
    return printUnsigned(info.index);
  }
};

// Each instance keeps its own copy of its value, current while it runs.
template <typename T, typename Generator, typename Namer = IndexName>
std::function<std::vector<Instance>()> instancesOf(Generator generator, Namer namer = {}) {
  // Generator and namer are copied in because the runner calls this after the registration's
  // temporaries are gone. They are const inside the closure, so the namer's call operator must be
  // const too.
  return [generator, namer] {
    const std::vector<T> values = generator.template as<T>();
    std::vector<Instance> instances;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The conversion lets a namer return const char*. The capture copies the element because
      // values ends with this call; current later points at that copy inside the closure.
      instances.push_back({std::string(namer(TestParamInfo<T>{values[i], i})),
                           [value = values[i]] { WithParamInterface<T>::current = &value; }});
    }
    return instances;
  };
}

// Reports a failure at a place; fatal ones end the case by the caller's return.
class Reporter {
 public:
  Reporter(const char* file, int line, std::string failure, bool fatal)
      : file_(file), line_(line), failure_(std::move(failure)), fatal_(fatal) {}
  // Returns void, so that "return" in front of the assignment is valid in a void function.
  void operator=(const Message& message) const;

 private:
  // The pointer alone is kept, so it must point to a string that lasts, as __FILE__ does.
  const char* file_;
  int line_;
  std::string failure_;
  bool fatal_;
};

// A case skipped with a reason.
class Skipper {
 public:
  void operator=(const Message& message) const;
};

// Thrown to skip the case that runs from code outside the test's body (a
// fixture of the support code that finds what it needs missing on DOS).
struct Skip {
  // When it is empty, the runner marks the case skipped without printing a reason.
  std::string reason;
};

// A trace line shown with every failure while it is in scope.
class ScopedTrace {
 public:
  ScopedTrace(const char* file, int line, const std::string& text);
  ~ScopedTrace();
  // The text lies on the runner's stack and not in the object; a copy's destructor would pop a
  // second line from it.
  ScopedTrace(const ScopedTrace&) = delete;
  ScopedTrace& operator=(const ScopedTrace&) = delete;
};

template <typename T>
std::string traceText(const T& value) {
  return messageText(value);
}

std::string failureOf(const char* expression, const char* expected, const std::string& actual);

// The comparisons, made here as GoogleTest makes them in its header, so
// that the test's own warnings do not judge them.
#define TOLVARN_GTEST_COMPARISON_(name, op)         \
  struct name {                                     \
    template <typename L, typename R>               \
    bool operator()(const L& l, const R& r) const { \
      return l op r;                                \
    }                                               \
  };
// Function objects, so that compare can take the operator as an argument; its text is passed
// separately for the message.
TOLVARN_GTEST_COMPARISON_(NotEqual, !=)
TOLVARN_GTEST_COMPARISON_(Less, <)
TOLVARN_GTEST_COMPARISON_(LessOrEqual, <=)
TOLVARN_GTEST_COMPARISON_(Greater, >)
TOLVARN_GTEST_COMPARISON_(GreaterOrEqual, >=)
#undef TOLVARN_GTEST_COMPARISON_

template <typename L, typename R, typename Compare>
AssertionResult compare(const char* op, const char* left, const char* right, const L& l, const R& r,
                        Compare holds) {
  // Values are turned into text only after the comparison fails. EXPECT_LT(2, 1) gives "Expected:
  // (2) < (1), actual: 2 vs 1".
  if (holds(l, r)) return AssertionResult(true);
  return AssertionResult(false, std::string("Expected: (") + left + ") " + op + " (" + right +
                                    "), actual: " + print(l) + " vs " + print(r));
}

// Shows each operand's source text with its value below: for Colour::Red and Colour::Green the
// values are 1 and 2.
template <typename L, typename R>
AssertionResult compareEq(const char* left, const char* right, const L& l, const R& r) {
  if (l == r) return AssertionResult(true);
  return AssertionResult(false, std::string("Expected equality of these values:\n  ") + left +
                                    "\n    Which is: " + print(l) + "\n  " + right +
                                    "\n    Which is: " + print(r));
}

AssertionResult checkBool(bool value, const char* expression, bool expected);

}  // namespace internal

// Skips a case from code the test calls, as GTEST_SKIP skips it from its body.
[[noreturn]] inline void skipCase(const std::string& reason) { throw internal::Skip{reason}; }

template <typename... Value>
internal::ValueList<Value...> Values(Value... values) {
  return {std::tuple<Value...>(values...)};
}
template <typename T, std::size_t N>
internal::ValueArray<T> ValuesIn(const T (&values)[N]) {
  return {std::vector<T>(values, values + N)};
}
// Copies the elements during static initialisation when used in an instantiation, so a container
// that is itself built at startup must be defined earlier in the same file.
template <typename Container>
internal::ValueArray<typename Container::value_type> ValuesIn(const Container& values) {
  return {std::vector<typename Container::value_type>(values.begin(), values.end())};
}

void InitGoogleTest(int* argc, char** argv);
// Returns 0 when no case failed, also when there are no cases at all, and 1 otherwise.
int RunAllTests();

}  // namespace testing

int RUN_ALL_TESTS();

// PassingChecks and EveryCheckHolds give PassingChecks_EveryCheckHolds_Test, so using the same
// pair twice in one scope does not compile.
#define TOLVARN_GTEST_CLASS_(suite, name) suite##_##name##_Test

// The class comes first because the registrar's lambda creates it. The initialiser of the static
// bool makes the registration, though nothing reads the bool. The macro ends with the head of
// TestBody, so the braces written after it become the body.
#define TOLVARN_GTEST_DEFINE_(suite, name, base, registrar)                   \
  class TOLVARN_GTEST_CLASS_(suite, name) : public base {                     \
   public:                                                                    \
    void TestBody() override;                                                 \
  };                                                                          \
  [[maybe_unused]] static const bool suite##_##name##_registered = registrar; \
  void TOLVARN_GTEST_CLASS_(suite, name)::TestBody()

#define TEST(suite, name)                                                            \
  TOLVARN_GTEST_DEFINE_(                                                             \
      suite, name, ::testing::Test,                                                  \
      ::testing::internal::addTest(#suite, #name, __FILE__, __LINE__, [] {           \
        return static_cast<::testing::Test*>(new TOLVARN_GTEST_CLASS_(suite, name)); \
      }))

// The class derives from the fixture, so the body can use its protected members, and the fixture's
// name serves as the suite's name.
#define TEST_F(fixture, name)                                                          \
  TOLVARN_GTEST_DEFINE_(                                                               \
      fixture, name, fixture,                                                          \
      ::testing::internal::addTest(#fixture, #name, __FILE__, __LINE__, [] {           \
        return static_cast<::testing::Test*>(new TOLVARN_GTEST_CLASS_(fixture, name)); \
      }))

// Registers a pattern, not a case: without an instantiation of the same suite it adds nothing to
// the run.
#define TEST_P(suite, name)                                                          \
  TOLVARN_GTEST_DEFINE_(                                                             \
      suite, name, suite, ::testing::internal::addPattern(#suite, #name, [] {        \
        return static_cast<::testing::Test*>(new TOLVARN_GTEST_CLASS_(suite, name)); \
      }))

// The optional last argument is the namer. The preprocessor splits a lambda at commas outside
// parentheses and __VA_ARGS__ joins it again; __VA_OPT__ supplies the comma before it when there
// is one, and otherwise IndexName names the values.
#define INSTANTIATE_TEST_SUITE_P(prefix, suite, generator, ...)                                 \
  [[maybe_unused]] static const bool prefix##_##suite##_instantiated =                          \
      ::testing::internal::addInstantiation(#prefix, #suite,                                    \
                                            ::testing::internal::instancesOf<suite::ParamType>( \
                                                generator __VA_OPT__(, ) __VA_ARGS__))

// Every check is one statement that takes a message by <<, as GoogleTest's.
#define TOLVARN_GTEST_BLOCKER_ \
  switch (0)                   \
  case 0:                      \
  default:

// The result declared in the if is still in scope in its else, where the failure is read. That
// else is already taken, so an else after a check in an unbraced if belongs to the outer if.
// on_failure pasted to IS_ is not expanded first and gives false or true; alone it expands to
// nothing or to return. As << binds tighter than =, the message is complete before Reporter's
// operator= runs.
#define TOLVARN_GTEST_CHECK_(result, on_failure)                                                 \
  TOLVARN_GTEST_BLOCKER_                                                                         \
  if (const ::testing::AssertionResult tolvarn_gtest_result = (result))                          \
    ;                                                                                            \
  else                                                                                           \
    on_failure(::testing::internal::Reporter(__FILE__, __LINE__, tolvarn_gtest_result.failure(), \
                                             on_failure##IS_)) = ::testing::Message()

// A fatal check returns from the function it is in, as GoogleTest's does.
#define TOLVARN_GTEST_NONFATAL_
#define TOLVARN_GTEST_NONFATAL_IS_ false
// Restricts fatal checks to functions returning void, which excludes constructors. In a helper it
// leaves the helper, and the test that called it goes on.
#define TOLVARN_GTEST_FATAL_ return
#define TOLVARN_GTEST_FATAL_IS_ true

// An operand that is itself a macro is already expanded when #a quotes it, while EXPECT_TRUE
// quotes its condition as written.
#define TOLVARN_GTEST_EQ_(a, b) ::testing::internal::compareEq(#a, #b, a, b)
// holds decides the outcome and op is merely shown, so the two must name the same comparison.
#define TOLVARN_GTEST_CMP_(op, holds, a, b) \
  ::testing::internal::compare(#op, #a, #b, a, b, ::testing::internal::holds{})

// The preprocessor splits operands at commas outside parentheses, and braces do not protect them,
// so a list is written std::vector<int>({1, 2}).
#define EXPECT_EQ(a, b) TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_EQ_(a, b), TOLVARN_GTEST_NONFATAL_)
#define ASSERT_EQ(a, b) TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_EQ_(a, b), TOLVARN_GTEST_FATAL_)
#define EXPECT_NE(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(!=, NotEqual, a, b), TOLVARN_GTEST_NONFATAL_)
#define ASSERT_NE(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(!=, NotEqual, a, b), TOLVARN_GTEST_FATAL_)
#define EXPECT_LT(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(<, Less, a, b), TOLVARN_GTEST_NONFATAL_)
#define ASSERT_LT(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(<, Less, a, b), TOLVARN_GTEST_FATAL_)
#define EXPECT_LE(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(<=, LessOrEqual, a, b), TOLVARN_GTEST_NONFATAL_)
#define ASSERT_LE(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(<=, LessOrEqual, a, b), TOLVARN_GTEST_FATAL_)
#define EXPECT_GT(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(>, Greater, a, b), TOLVARN_GTEST_NONFATAL_)
#define ASSERT_GT(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(>, Greater, a, b), TOLVARN_GTEST_FATAL_)
#define EXPECT_GE(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(>=, GreaterOrEqual, a, b), TOLVARN_GTEST_NONFATAL_)
#define ASSERT_GE(a, b) \
  TOLVARN_GTEST_CHECK_(TOLVARN_GTEST_CMP_(>=, GreaterOrEqual, a, b), TOLVARN_GTEST_FATAL_)
// The cast also accepts types whose conversion to bool is explicit, such as std::optional.
#define EXPECT_TRUE(c)                                                                 \
  TOLVARN_GTEST_CHECK_(::testing::internal::checkBool(static_cast<bool>(c), #c, true), \
                       TOLVARN_GTEST_NONFATAL_)
#define ASSERT_TRUE(c)                                                                 \
  TOLVARN_GTEST_CHECK_(::testing::internal::checkBool(static_cast<bool>(c), #c, true), \
                       TOLVARN_GTEST_FATAL_)
#define EXPECT_FALSE(c)                                                                 \
  TOLVARN_GTEST_CHECK_(::testing::internal::checkBool(static_cast<bool>(c), #c, false), \
                       TOLVARN_GTEST_NONFATAL_)
#define ASSERT_FALSE(c)                                                                 \
  TOLVARN_GTEST_CHECK_(::testing::internal::checkBool(static_cast<bool>(c), #c, false), \
                       TOLVARN_GTEST_FATAL_)

// The statement runs in a lambda, which turns any exception into a message and none into a null
// pointer. The pointer is declared in the if, so the else branch can still report it. The return
// of the fatal form stands outside the lambda and so leaves the function that holds the check.
#define TOLVARN_GTEST_NO_THROW_(statement, on_failure)                                         \
  TOLVARN_GTEST_BLOCKER_                                                                       \
  if (const char* tolvarn_gtest_thrown = [&]() -> const char* {                                \
        try {                                                                                  \
          statement;                                                                           \
        } catch (...) {                                                                        \
          return "Expected: " #statement " doesn't throw an exception.\n  Actual: it throws."; \
        }                                                                                      \
        return nullptr;                                                                        \
      }();                                                                                     \
      tolvarn_gtest_thrown == nullptr)                                                         \
    ;                                                                                          \
  else                                                                                         \
    on_failure(::testing::internal::Reporter(__FILE__, __LINE__, tolvarn_gtest_thrown,         \
                                             on_failure##IS_)) = ::testing::Message()
#define EXPECT_NO_THROW(statement) TOLVARN_GTEST_NO_THROW_(statement, TOLVARN_GTEST_NONFATAL_)
#define ASSERT_NO_THROW(statement) TOLVARN_GTEST_NO_THROW_(statement, TOLVARN_GTEST_FATAL_)

// Has no condition to test and no return, so the code after it still runs.
#define ADD_FAILURE() \
  ::testing::internal::Reporter(__FILE__, __LINE__, "Failed", false) = ::testing::Message()
#define FAIL() \
  return ::testing::internal::Reporter(__FILE__, __LINE__, "Failed", true) = ::testing::Message()
// Used in SetUp, it leaves SetUp alone, and runCase then sees the mark and does not run the body.
#define GTEST_SKIP() return ::testing::internal::Skipper() = ::testing::Message()

// Two steps are needed because ## does not expand its operands: pasted directly, the name would
// end in __LINE__ instead of the number.
#define TOLVARN_GTEST_CONCAT2_(a, b) a##b
#define TOLVARN_GTEST_CONCAT_(a, b) TOLVARN_GTEST_CONCAT2_(a, b)
// Declares a local object, so the trace lasts to the end of the enclosing block. The line in its
// name lets one block hold several traces, provided they stand on different source lines.
#define SCOPED_TRACE(message)                                                                   \
  const ::testing::internal::ScopedTrace TOLVARN_GTEST_CONCAT_(tolvarn_gtest_trace_, __LINE__)( \
      __FILE__, __LINE__, ::testing::internal::traceText(message))
