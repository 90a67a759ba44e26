// The C library's memory and string functions the program and libstdc++
// call. Built with -fno-tree-loop-distribute-patterns, so that the loops
// stay loops and do not become calls to themselves.

#include <stddef.h>
#include <stdint.h>

// Copies upwards from the lowest byte; overlapping blocks belong to memmove.
void* memcpy(void* to, const void* from, size_t count) {
  unsigned char* t = to;
  const unsigned char* f = from;
  while (count--) *t++ = *f++;
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  unsigned char* t = to;
  const unsigned char* f = from;
  // The direction keeps overlapping bytes from being overwritten before they are read. Moving 4
  // bytes from offset 0 to offset 2 goes downwards: byte 3 lands at 5 first, and bytes 2 and 3 are
  // read before their places are filled.
  if (t < f) {
    while (count--) *t++ = *f++;
  } else {
    while (count--) t[count] = f[count];
  }
  return to;
}

void* memset(void* to, int value, size_t count) {
  unsigned char* t = to;
  while (count--) *t++ = (unsigned char)value;
  return to;
}

int memcmp(const void* left, const void* right, size_t count) {
  const unsigned char* l = left;
  const unsigned char* r = right;
  for (; count; --count, ++l, ++r) {
    // Bytes compare as unsigned, so 0x80 ranks above 0x7F.
    if (*l != *r) return *l < *r ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* block, int value, size_t count) {
  const unsigned char* b = block;
  for (; count; --count, ++b) {
    if (*b == (unsigned char)value) return (void*)b;
  }
  return NULL;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

// The limit is tested first, so text without a terminator is not read past it.
size_t strnlen(const char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length]) ++length;
  return length;
}

int strcmp(const char* left, const char* right) {
  while (*left && *left == *right) ++left, ++right;
  return (unsigned char)*left - (unsigned char)*right;
}

char* strchr(const char* text, int value) {
  for (;; ++text) {
    // Tested before the end of the text, so that searching for 0 finds the terminator.
    if (*text == (char)value) return (char*)text;
    if (!*text) return NULL;
  }
}
