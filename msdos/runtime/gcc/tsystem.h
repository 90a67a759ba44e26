/* What the unwinder takes from the C library: the DOS runtime's own. */
#ifndef DOSRT_TSYSTEM_H
#define DOSRT_TSYSTEM_H
#include <stddef.h>
#include <stdint.h>
void abort(void) __attribute__((noreturn));
void *memcpy(void *, const void *, size_t);
void *memset(void *, int, size_t);
void *malloc(size_t);
size_t strlen(const char *);
void free(void *);
#define gcc_assert(EXPR) ((void)(!(EXPR) ? abort(), 0 : 0))
#define gcc_unreachable() abort()
#define alloca __builtin_alloca
#ifndef NULL
#define NULL 0
#endif
#endif
