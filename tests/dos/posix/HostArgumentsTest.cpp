// The POSIX host has no code page of its own: the arguments are the bytes
// the caller gave, whatever they are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/Host.h"

namespace tolvarn::dos {
namespace {

ProgramArguments argumentsOf(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  return Host::create()->arguments(pointers);
}

TEST(HostArguments, AreTheBytesAfterTheProgramsName) {
  const ProgramArguments arguments =
      argumentsOf({"tolvarn", "--hold", "M\x81ller", "M\xC3\xBCller", "?"});
  EXPECT_EQ(arguments.values,
            (std::vector<std::string>{"--hold", "M\x81ller", "M\xC3\xBCller", "?"}));
  EXPECT_FALSE(arguments.inexact);
}

TEST(HostArguments, NoneWithoutAProgramName) {
  EXPECT_TRUE(argumentsOf({}).values.empty());
  EXPECT_TRUE(argumentsOf({"tolvarn"}).values.empty());
}

}  // namespace
}  // namespace tolvarn::dos
