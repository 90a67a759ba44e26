// The test header's own test, run under DOSBox by selftest_run.sh: every
// case of a suite named Failing... must be reported as failing, of
// Skipping... as skipped, every other case as passing; the script also
// checks what the failures say. A line "NEVER REACHED" in the output means
// that a fatal check did not end its case.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Colour { Red = 1, Green = 2 };

// Every check, passing.
TEST(PassingChecks, EveryCheckHolds) {
  EXPECT_EQ(1, 1);
  EXPECT_EQ(std::string("a"), "a");
  EXPECT_EQ(Colour::Red, Colour::Red);
  EXPECT_NE(1, 2);
  EXPECT_LT(1, 2);
  EXPECT_LE(2, 2);
  EXPECT_GT(3, 2);
  EXPECT_GE(2, 2);
  EXPECT_TRUE(true);
  EXPECT_FALSE(false);
  EXPECT_NO_THROW((void)0);
  ASSERT_EQ(1, 1);
  ASSERT_NE(1, 2);
  ASSERT_LT(1, 2);
  ASSERT_LE(1, 1);
  ASSERT_GT(2, 1);
  ASSERT_GE(1, 1);
  ASSERT_TRUE(true);
  ASSERT_FALSE(false);
  ASSERT_NO_THROW((void)0);
  SCOPED_TRACE("a trace that no failure shows");
}

// Every matcher, matching.
TEST(PassingMatchers, EveryMatcherMatches) {
  EXPECT_THAT(std::string("a needle here"), testing::HasSubstr("needle"));
  EXPECT_THAT(std::string("prefix and more"), testing::StartsWith("prefix"));
  EXPECT_THAT(std::vector<int>(), testing::IsEmpty());
  EXPECT_THAT(std::vector<std::string>({"a", "b"}), testing::ElementsAre("a", "b"));
  EXPECT_THAT(std::vector<bool>({true, false}), testing::ElementsAre(true, false));
  ASSERT_THAT(std::string(), testing::IsEmpty());
  ASSERT_THAT(std::vector<int>({7}), testing::ElementsAre(7));
}

// One failing case per check; a fatal one ends its case.
TEST(FailingChecks, ExpectEq) { EXPECT_EQ(1, 2) << "message of ExpectEq"; }
TEST(FailingChecks, ExpectEqStrings) { EXPECT_EQ(std::string("left\r\n"), "right"); }
TEST(FailingChecks, ExpectEqEnums) { EXPECT_EQ(Colour::Red, Colour::Green); }
TEST(FailingChecks, ExpectEqVectors) {
  EXPECT_EQ(std::vector<int>({1, 2}), std::vector<int>({1, 3}));
}
TEST(FailingChecks, ExpectEqOptional) { EXPECT_EQ(std::optional<int>(), std::optional<int>(4)); }
TEST(FailingChecks, ExpectNe) { EXPECT_NE(5, 5); }
TEST(FailingChecks, ExpectLt) { EXPECT_LT(2, 1); }
TEST(FailingChecks, ExpectLe) { EXPECT_LE(2, 1); }
TEST(FailingChecks, ExpectGt) { EXPECT_GT(1, 2); }
TEST(FailingChecks, ExpectGe) { EXPECT_GE(1, 2); }
TEST(FailingChecks, ExpectTrue) { EXPECT_TRUE(1 == 2); }
TEST(FailingChecks, ExpectFalse) { EXPECT_FALSE(1 == 1); }
TEST(FailingChecks, ExpectNoThrow) { EXPECT_NO_THROW(throw std::runtime_error("thrown")); }
TEST(FailingChecks, AddFailure) { ADD_FAILURE() << "message of AddFailure"; }
TEST(FailingChecks, ExpectGoesOn) {
  EXPECT_EQ(1, 2);
  EXPECT_EQ(3, 4) << "second of ExpectGoesOn";
}
TEST(FailingChecks, AssertEq) {
  ASSERT_EQ(1, 2);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertNe) {
  ASSERT_NE(1, 1);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertLt) {
  ASSERT_LT(1, 1);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertLe) {
  ASSERT_LE(2, 1);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertGt) {
  ASSERT_GT(1, 1);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertGe) {
  ASSERT_GE(1, 2);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertTrue) {
  ASSERT_TRUE(false);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertFalse) {
  ASSERT_FALSE(true);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, AssertNoThrow) {
  ASSERT_NO_THROW(throw 1);
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, Fail) {
  FAIL() << "message of Fail";
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, ScopedTrace) {
  SCOPED_TRACE("outer trace");
  {
    SCOPED_TRACE(42);
    EXPECT_TRUE(false);
  }
}
TEST(FailingChecks, ExpectThatHasSubstr) {
  EXPECT_THAT(std::string("haystack"), testing::HasSubstr("needle"));
}
TEST(FailingChecks, ExpectThatStartsWith) {
  EXPECT_THAT(std::string("and more"), testing::StartsWith("prefix"));
}
TEST(FailingChecks, ExpectThatIsEmpty) { EXPECT_THAT(std::vector<int>({5}), testing::IsEmpty()); }
TEST(FailingChecks, ExpectThatElementsAreCount) {
  EXPECT_THAT(std::vector<std::string>({"a"}), testing::ElementsAre("a", "b"));
}
TEST(FailingChecks, ExpectThatElementsAreValue) {
  EXPECT_THAT(std::vector<int>({1, 9}), testing::ElementsAre(1, 2)) << "message of ExpectThat";
}
TEST(FailingChecks, AssertThat) {
  ASSERT_THAT(std::string("x"), testing::IsEmpty());
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(FailingChecks, ExceptionFromTheBody) { throw std::runtime_error("escaped from the body"); }

// A skip from the body, and one from code the test calls.
TEST(SkippingCases, FromTheBody) {
  GTEST_SKIP() << "skipped on purpose";
  ADD_FAILURE() << "NEVER REACHED";
}
TEST(SkippingCases, FromCalledCode) {
  testing::skipCase("skipped from called code");
  ADD_FAILURE() << "NEVER REACHED";
}

// Fixtures: set up before the body and torn down after it; a fatal failure
// in SetUp keeps the body from running.
class Fixture : public testing::Test {
 protected:
  void SetUp() override { value = 7; }
  int value = 0;
};
TEST_F(Fixture, PassingSeesItsSetUp) { EXPECT_EQ(value, 7); }

class FailingSetUp : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(false) << "failing SetUp"; }
};
TEST_F(FailingSetUp, BodyDoesNotRun) { ADD_FAILURE() << "NEVER REACHED"; }

class FailingFixture : public testing::Test {};
TEST_F(FailingFixture, Fails) { EXPECT_EQ(2, 3); }

// Parameterised suites: the values by Values and ValuesIn, named by a
// function or by their index; one value fails.
struct Case {
  const char* name;
  int value;
};
class Parameters : public testing::TestWithParam<Case> {};
TEST_P(Parameters, IsEven) { EXPECT_EQ(GetParam().value % 2, 0) << GetParam().name; }
const Case cases[] = {{"PassingTwo", 2}, {"PassingFour", 4}};
INSTANTIATE_TEST_SUITE_P(Named, Parameters, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(FailingOdd, Parameters, testing::Values(Case{"Three", 3}));

class Numbers : public testing::TestWithParam<int> {};
TEST_P(Numbers, AreSmall) { EXPECT_LT(GetParam(), 10); }
const std::vector<int> small = {1, 2};
INSTANTIATE_TEST_SUITE_P(PassingIndexed, Numbers, testing::ValuesIn(small));
INSTANTIATE_TEST_SUITE_P(FailingIndexed, Numbers, testing::Values(20, 30));

}  // namespace
