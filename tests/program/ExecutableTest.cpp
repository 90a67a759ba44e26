// The built program as the host loads it: a position-independent executable
// that needs no dynamic loader and no shared library, since starting the
// process is most of what a run costs. Sanitizer builds are dynamic.

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tolvarn::test {
namespace {

std::vector<char> readBinary() {
  std::ifstream file(TOLVARN_BINARY, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

template <typename T>
T at(const std::vector<char>& image, std::size_t offset) {
  T value;
  if (offset + sizeof value > image.size()) throw std::out_of_range("past the end of the binary");
  std::memcpy(&value, image.data() + offset, sizeof value);
  return value;
}

TEST(Executable, IsAStaticPositionIndependentExecutable) {
  if (!TOLVARN_STATIC_PIE) GTEST_SKIP() << "a sanitizer build links dynamically";
  const std::vector<char> image = readBinary();
  const auto header = at<Elf64_Ehdr>(image, 0);
  ASSERT_EQ(0, std::memcmp(header.e_ident, ELFMAG, SELFMAG));
  ASSERT_EQ(ELFCLASS64, header.e_ident[EI_CLASS]);
  EXPECT_EQ(ET_DYN, header.e_type) << "not position-independent";

  bool pieFlag = false;
  for (int i = 0; i < header.e_phnum; ++i) {
    const auto segment = at<Elf64_Phdr>(image, header.e_phoff + i * header.e_phentsize);
    EXPECT_NE(PT_INTERP, segment.p_type) << "asks for a dynamic loader";
    if (segment.p_type != PT_DYNAMIC) continue;
    for (std::size_t offset = segment.p_offset;; offset += sizeof(Elf64_Dyn)) {
      const auto entry = at<Elf64_Dyn>(image, offset);
      if (entry.d_tag == DT_NULL) break;
      EXPECT_NE(DT_NEEDED, entry.d_tag) << "needs a shared library";
      if (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_PIE) != 0) pieFlag = true;
    }
  }
  EXPECT_TRUE(pieFlag) << "no PIE flag in the dynamic section";
}

}  // namespace
}  // namespace tolvarn::test
