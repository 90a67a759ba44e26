// malloc and its kin on the heap the loader gives the image: one free list,
// first fit, blocks split and joined by size, so a megabyte block is served
// as readily as a small one. Chunks sit at 8 mod 16, so every block is
// 16-aligned.

#include <stddef.h>
#include <stdint.h>

#include "boot.h"

void* memcpy(void* to, const void* from, size_t count);

struct chunk {
  size_t previous_size;  // the chunk below, 0 for the first
  size_t size;           // this chunk, header included; bit 0: in use
  struct chunk* next;    // free chunks only
  struct chunk* prev;
};

enum { HEADER = 2 * sizeof(size_t), ALIGN = 16, MIN_CHUNK = 32, IN_USE = 1 };

static struct chunk* free_list;
static struct chunk* heap_top;  // the end marker: size 0, in use
static uintptr_t heap_first;    // the first chunk
static uintptr_t heap_reach;    // the highest end of a chunk ever in use
static size_t heap_refusals;    // requests the heap could not serve

static size_t size_of(const struct chunk* c) { return c->size & ~(size_t)IN_USE; }
static struct chunk* after(struct chunk* c) { return (struct chunk*)((char*)c + size_of(c)); }
static struct chunk* below(struct chunk* c) { return (struct chunk*)((char*)c - c->previous_size); }

static void unlink_chunk(struct chunk* c) {
  if (c->prev) c->prev->next = c->next; else free_list = c->next;
  if (c->next) c->next->prev = c->prev;
}

static void push_chunk(struct chunk* c) {
  c->size &= ~(size_t)IN_USE;
  c->prev = NULL;
  c->next = free_list;
  if (free_list) free_list->prev = c;
  free_list = c;
}

static void set_size(struct chunk* c, size_t size, int used) {
  c->size = size | (used ? IN_USE : 0);
  after(c)->previous_size = size;
}

void dosrt_heap_init(uint32_t start, uint32_t end) {
  uintptr_t first = ((uintptr_t)start + ALIGN - 1) / ALIGN * ALIGN + ALIGN - HEADER;
  uintptr_t top = ((uintptr_t)end - HEADER) / ALIGN * ALIGN + ALIGN - HEADER;
  if (top > end - HEADER) top -= ALIGN;
  struct chunk* c = (struct chunk*)first;
  heap_first = heap_reach = first;
  heap_top = (struct chunk*)top;
  heap_top->size = IN_USE;
  c->previous_size = 0;
  set_size(c, top - first, 0);
  push_chunk(c);
}

static size_t chunk_size(size_t request) {
  if (request > SIZE_MAX / 2) return 0;
  size_t size = (request + HEADER + ALIGN - 1) / ALIGN * ALIGN;
  return size < MIN_CHUNK ? MIN_CHUNK : size;
}

// Keeps `size` bytes of the in-use chunk c and frees the rest, if worth it;
// notes how far up the heap is used.
static void trim(struct chunk* c, size_t size) {
  size_t whole = size_of(c);
  uintptr_t end = (uintptr_t)c + (whole - size < MIN_CHUNK ? whole : size);
  if (end > heap_reach) heap_reach = end;
  if (whole - size < MIN_CHUNK) return;
  set_size(c, size, 1);
  struct chunk* rest = after(c);
  set_size(rest, whole - size, 0);
  struct chunk* next = after(rest);
  if (!(next->size & IN_USE)) {
    unlink_chunk(next);
    set_size(rest, size_of(rest) + size_of(next), 0);
  }
  push_chunk(rest);
}

void* malloc(size_t request) {
  size_t size = chunk_size(request);
  if (size == 0) return NULL;
  for (struct chunk* c = free_list; c; c = c->next) {
    if (size_of(c) >= size) {
      unlink_chunk(c);
      set_size(c, size_of(c), 1);
      trim(c, size);
      return (char*)c + HEADER;
    }
  }
  ++heap_refusals;
  return NULL;
}

void free(void* block) {
  if (!block) return;
  struct chunk* c = (struct chunk*)((char*)block - HEADER);
  set_size(c, size_of(c), 0);
  struct chunk* next = after(c);
  if (!(next->size & IN_USE)) {
    unlink_chunk(next);
    set_size(c, size_of(c) + size_of(next), 0);
  }
  if (c->previous_size != 0) {
    struct chunk* previous = below(c);
    if (!(previous->size & IN_USE)) {
      unlink_chunk(previous);
      set_size(previous, size_of(previous) + size_of(c), 0);
      c = previous;
    }
  }
  push_chunk(c);
}

void* calloc(size_t count, size_t each) {
  if (each != 0 && count > SIZE_MAX / each) return NULL;
  char* block = malloc(count * each);
  if (block) for (size_t i = 0; i < count * each; ++i) block[i] = 0;
  return block;
}

void* realloc(void* block, size_t request) {
  if (!block) return malloc(request);
  if (request == 0) {
    free(block);
    return NULL;
  }
  size_t size = chunk_size(request);
  if (size == 0) return NULL;
  struct chunk* c = (struct chunk*)((char*)block - HEADER);
  struct chunk* next = after(c);
  if (size_of(c) < size && !(next->size & IN_USE) && size_of(c) + size_of(next) >= size) {
    unlink_chunk(next);
    set_size(c, size_of(c) + size_of(next), 1);
  }
  if (size_of(c) >= size) {
    trim(c, size);
    return block;
  }
  void* moved = malloc(request);
  if (!moved) return NULL;
  memcpy(moved, block, size_of(c) - HEADER);
  free(block);
  return moved;
}

// Alignments up to the heap's own; larger ones are refused (no caller asks).
void* aligned_alloc(size_t alignment, size_t request) {
  return alignment <= ALIGN ? malloc(request) : NULL;
}

int posix_memalign(void** block, size_t alignment, size_t request) {
  *block = aligned_alloc(alignment, request);
  return *block ? 0 : 12;
}

size_t dosrt_heap_reach(void) { return heap_reach - heap_first; }

size_t dosrt_heap_refusals(void) { return heap_refusals; }
