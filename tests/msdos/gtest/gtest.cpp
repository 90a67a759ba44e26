// The DOS build's test runner: the cases registered by the test header, run
// in order, their results written to standard output through DOS in
// GoogleTest's line format, the errorlevel 1 when a case failed.

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

#include "dosrt.h"

namespace testing {
namespace internal {
namespace {

// A runnable test. For a parameterised one the names already carry the prefix and the value's
// name, as in Named/Parameters and IsEven/PassingTwo.
struct Case {
  std::string suite;
  std::string name;
  Factory factory;
  std::function<void()> select;  // makes the parameter current; empty for TEST and TEST_F
};

// The body of a TEST_P. It gives no case by itself: allCases pairs it with the instantiations
// whose suite has the same text.
struct Pattern {
  std::string suite;
  std::string name;
  Factory factory;
};

struct Instantiation {
  std::string prefix;
  std::string suite;
  std::function<std::vector<Instance>()> instances;
};

// Built before main by the registrations, read once by RunAllTests.
struct Registry {
  std::vector<Case> cases;
  std::vector<Pattern> patterns;
  std::vector<Instantiation> instantiations;
};

// The local static is built at the first call, so registrations from static initialisers find it
// whatever order the translation units are initialised in.
Registry& registry() {
  static Registry instance;
  return instance;
}

// What the case that runs has met.
struct Outcome {
  bool failed = false;
  bool fatal = false;
  bool skipped = false;
};
// Points to the Outcome of the running case, null between cases. A failure reported while it is
// null is printed but counted for no case.
Outcome* current = nullptr;
// Points to the stack in RunAllTests, innermost trace last. It is null outside a run, and
// ScopedTrace then does nothing.
std::vector<std::string>* traces = nullptr;

// Standard output through INT 21h 40h, in pieces the transfer buffer holds.
void write(std::string_view text) {
  while (!text.empty()) {
    const std::size_t limit = DOSRT_TRANSFER_SIZE;
    const std::size_t length = text.size() < limit ? text.size() : limit;
    uint8_t* buffer = dosrt_transfer_buffer();
    for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<uint8_t>(text[i]);
    dosrt_registers regs{};
    // Function 40h goes in AH, handle 1 (standard output) in BX, the byte count in CX and the
    // buffer in DS:DX. DX keeps the 0 of the cleared registers, so the text is read from offset 0
    // of the transfer segment.
    regs.eax = 0x4000;
    regs.ebx = 1;
    regs.ecx = length;
    regs.ds = dosrt_transfer_segment();
    dosrt_interrupt(0x21, &regs);
    text.remove_prefix(length);
  }
}

// Lines end in CR LF, as DOS's files have them.
void line(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  write(out + "\r\n");
}

// Prints at once, then marks the running case. Fatal is kept apart from failed because runCase
// leaves out the body after a fatal failure in SetUp, but not after a plain one.
void fail(const char* file, int line_number, const std::string& failure, bool fatal) {
  std::string text = std::string(file) + "(" + printNumber(line_number) + "): error: " + failure;
  if (traces != nullptr && !traces->empty()) {
    text += "\nGoogle Test trace:";
    // Innermost first: with "outer trace" and then 42 in scope, the line of 42 comes before the
    // outer one.
    for (auto trace = traces->rbegin(); trace != traces->rend(); ++trace) text += "\n" + *trace;
  }
  line(text);
  if (current != nullptr) {
    current->failed = true;
    if (fatal) current->fatal = true;
  }
}

std::string plural(std::size_t count, const char* noun) {
  return printUnsigned(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string printNumber(long long value) {
  // Room for the longest result, the 20 characters of the smallest long long, and the terminating
  // null.
  char text[24];
  std::snprintf(text, sizeof text, "%lld", value);
  return text;
}

std::string printUnsigned(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", value);
  return text;
}

std::string printHex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", value);
  return text;
}

// Quoted, with what would not show escaped as C escapes it.
std::string printQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative, and %02X would show it
    // sign-extended.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string printBytes(const void* object, std::size_t size) {
  std::string out = printUnsigned(size) + "-byte object <";
  const auto* bytes = static_cast<const unsigned char*>(object);
  for (std::size_t i = 0; i < size; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    // A dash before every second byte after the first: the bytes 01 02 03 show as 0102-03.
    if (i > 0) out += i % 2 == 0 ? "-" : "";
    out += hex;
  }
  return out + ">";
}

// Leaves select empty and ignores the file and line. The result initialises a static bool, which
// is how the call comes to run before main.
bool addTest(const char* suite, const char* name, const char*, int, Factory factory) {
  registry().cases.push_back({suite, name, std::move(factory), {}});
  return true;
}

bool addPattern(const char* suite, const char* name, Factory factory) {
  registry().patterns.push_back({suite, name, std::move(factory)});
  return true;
}

// The function is stored, not called, so an instantiation may be registered before the TEST_P
// bodies of its suite.
bool addInstantiation(const char* prefix, const char* suite,
                      std::function<std::vector<Instance>()> instances) {
  registry().instantiations.push_back({prefix, suite, std::move(instances)});
  return true;
}

// Runs once the whole << chain is built. The message goes below the failure, and an empty one adds
// no blank line.
void Reporter::operator=(const Message& message) const {
  std::string failure = failure_;
  if (!message.text().empty()) failure += "\n" + message.text();
  fail(file_, line_, failure, fatal_);
}

// Marks the case but does not leave it; the return in GTEST_SKIP does that.
void Skipper::operator=(const Message& message) const {
  if (!message.text().empty()) line("Skipped\n" + message.text());
  if (current != nullptr) current->skipped = true;
}

ScopedTrace::ScopedTrace(const char* file, int line_number, const std::string& text) {
  if (traces != nullptr)
    traces->push_back(std::string(file) + ":" + printNumber(line_number) + ": " + text);
}

ScopedTrace::~ScopedTrace() {
  if (traces != nullptr && !traces->empty()) traces->pop_back();
}

// EXPECT_TRUE(1 == 2) gives "Value of: 1 == 2", "Actual: false" and "Expected: true", each on its
// line.
AssertionResult checkBool(bool value, const char* expression, bool expected) {
  if (value == expected) return AssertionResult(true);
  return AssertionResult(false, std::string("Value of: ") + expression +
                                    "\n  Actual: " + (value ? "true" : "false") +
                                    "\nExpected: " + (expected ? "true" : "false"));
}

namespace {

// The cases in order: the plain ones as registered, then each
// instantiation's values with every case of its suite.
std::vector<Case> allCases() {
  Registry& all = registry();
  std::vector<Case> cases = all.cases;
  for (const Instantiation& instantiation : all.instantiations) {
    const std::vector<Instance> instances = instantiation.instances();
    for (const Instance& instance : instances) {
      for (const Pattern& pattern : all.patterns) {
        if (pattern.suite != instantiation.suite) continue;
        // Values are the outer loop, so all cases of one value come before those of the next.
        // Copying select copies the parameter inside it, which therefore outlives instances.
        cases.push_back({instantiation.prefix + "/" + pattern.suite,
                         pattern.name + "/" + instance.name, pattern.factory, instance.select});
      }
    }
  }
  return cases;
}

// One case: made, set up, run and torn down, an exception out of any of
// them a failure, or with Skip a skipped case.
void runCase(const Case& testCase, Outcome& outcome) {
  // This lambda marks the case through outcome and fail marks it through current, so both must
  // mean the same object, as RunAllTests arranges. Traces of the scopes an exception has left are
  // popped before a handler runs, so its failure does not show them.
  auto guarded = [&outcome](const char* where, auto&& step) {
    try {
      step();
    } catch (const Skip& skip) {
      // Skip does not derive from std::exception; without its own handler the catch-all below
      // would count it as a failure.
      if (!skip.reason.empty()) line("Skipped\n" + skip.reason);
      outcome.skipped = true;
    } catch (const std::exception& thrown) {
      fail("unknown file", 0,
           std::string("C++ exception with description \"") + thrown.what() + "\" thrown in " +
               where + ".",
           true);
    } catch (...) {
      fail("unknown file", 0, std::string("Unknown C++ exception thrown in ") + where + ".", true);
    }
  };
  // Comes before the factory, so that a fixture's constructor can already call GetParam.
  if (testCase.select) testCase.select();
  Test* test = nullptr;
  guarded("the test fixture's constructor", [&] { test = testCase.factory(); });
  // A constructor that threw left no object, so there is nothing to tear down or delete; the
  // failure or skip is already recorded.
  if (test == nullptr) return;
  guarded("SetUp()", [&] { test->SetUp(); });
  // A non-fatal failure in SetUp still lets the body run. TearDown follows in either case.
  if (!outcome.fatal && !outcome.skipped) guarded("the test body", [&] { test->TestBody(); });
  guarded("TearDown()", [&] { test->TearDown(); });
  guarded("the test fixture's destructor", [&] { delete test; });
}

}  // namespace
}  // namespace internal

// Does nothing with the arguments, so command-line options have no effect.
void InitGoogleTest(int*, char**) {}

int RunAllTests() {
  using namespace internal;
  const std::vector<Case> cases = allCases();
  std::vector<std::string> skipped;
  std::vector<std::string> failed;
  std::vector<std::string> trace_stack;
  traces = &trace_stack;
  line("[==========] Running " + plural(cases.size(), "test") + ".");
  for (const Case& testCase : cases) {
    const std::string name = testCase.suite + "." + testCase.name;
    line("[ RUN      ] " + name);
    Outcome outcome;
    current = &outcome;
    runCase(testCase, outcome);
    current = nullptr;
    trace_stack.clear();
    // Failure is tested first, so a case that both failed and skipped counts as failed. A name
    // thus enters one list at most, which the subtraction for the passed count relies on.
    if (outcome.failed) {
      failed.push_back(name);
      line("[  FAILED  ] " + name);
    } else if (outcome.skipped) {
      skipped.push_back(name);
      line("[  SKIPPED ] " + name);
    } else {
      line("[       OK ] " + name);
    }
  }
  traces = nullptr;
  line("[==========] " + plural(cases.size(), "test") + " ran.");
  line("[  PASSED  ] " + plural(cases.size() - skipped.size() - failed.size(), "test") + ".");
  if (!skipped.empty()) {
    line("[  SKIPPED ] " + plural(skipped.size(), "test") + ", listed below:");
    for (const std::string& name : skipped) line("[  SKIPPED ] " + name);
  }
  if (!failed.empty()) {
    line("[  FAILED  ] " + plural(failed.size(), "test") + ", listed below:");
    for (const std::string& name : failed) line("[  FAILED  ] " + name);
  }
  return failed.empty() ? 0 : 1;
}

}  // namespace testing

int RUN_ALL_TESTS() { return testing::RunAllTests(); }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
