// snprintf and vsnprintf for what the program formats: integers in
// decimal, hex and octal with flags, width and length, characters,
// strings and pointers. No floating point.

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

struct output {
  char* buffer;
  size_t size;
  size_t length;  // as if the buffer were large enough
};

static void put(struct output* out, char c) {
  if (out->length + 1 < out->size) out->buffer[out->length] = c;
  ++out->length;
}

static void pad(struct output* out, char c, int count) {
  while (count-- > 0) put(out, c);
}

struct spec {
  int left, zero, plus, space, alternate;
  int width, precision;  // -1: none
};

static void put_text(struct output* out, const struct spec* spec, const char* text, size_t length) {
  int gap = spec->width > (int)length ? spec->width - (int)length : 0;
  if (!spec->left) pad(out, ' ', gap);
  for (size_t i = 0; i < length; ++i) put(out, text[i]);
  if (spec->left) pad(out, ' ', gap);
}

static void put_number(struct output* out, const struct spec* spec, uint64_t value, int negative,
                       unsigned base, int upper, const char* prefix) {
  char digits[24];
  int count = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  while (value != 0) {
    digits[count++] = set[value % base];
    value /= base;
  }
  int precision = spec->precision < 0 ? 1 : spec->precision;
  int zeros = precision > count ? precision - count : 0;
  char sign = negative ? '-' : spec->plus ? '+' : spec->space ? ' ' : 0;
  size_t prefix_length = 0;
  while (prefix[prefix_length]) ++prefix_length;
  int length = count + zeros + (sign ? 1 : 0) + (int)prefix_length;
  int gap = spec->width > length ? spec->width - length : 0;
  if (spec->zero && !spec->left && spec->precision < 0) {
    zeros += gap;
    gap = 0;
  }
  if (!spec->left) pad(out, ' ', gap);
  if (sign) put(out, sign);
  for (size_t i = 0; i < prefix_length; ++i) put(out, prefix[i]);
  pad(out, '0', zeros);
  while (count > 0) put(out, digits[--count]);
  if (spec->left) pad(out, ' ', gap);
}

int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
  struct output out = {buffer, size, 0};
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      put(&out, *f);
      continue;
    }
    struct spec spec = {0, 0, 0, 0, 0, -1, -1};
    for (;; ++f) {
      if (f[1] == '-') spec.left = 1;
      else if (f[1] == '0') spec.zero = 1;
      else if (f[1] == '+') spec.plus = 1;
      else if (f[1] == ' ') spec.space = 1;
      else if (f[1] == '#') spec.alternate = 1;
      else break;
    }
    ++f;
    if (*f == '*') {
      spec.width = va_arg(arguments, int);
      if (spec.width < 0) spec.left = 1, spec.width = -spec.width;
      ++f;
    } else {
      for (spec.width = 0; *f >= '0' && *f <= '9'; ++f) spec.width = spec.width * 10 + (*f - '0');
    }
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        spec.precision = va_arg(arguments, int);
        ++f;
      } else {
        for (spec.precision = 0; *f >= '0' && *f <= '9'; ++f) spec.precision = spec.precision * 10 + (*f - '0');
      }
    }
    int longs = 0;
    while (*f == 'l' || *f == 'h' || *f == 'z' || *f == 't' || *f == 'j') {
      if (*f == 'l' || *f == 'j') ++longs;
      ++f;
    }
    uint64_t value;
    switch (*f) {
      case 'd':
      case 'i': {
        int64_t number = longs >= 2 ? va_arg(arguments, long long) : longs ? va_arg(arguments, long)
                                                                         : va_arg(arguments, int);
        value = number < 0 ? 0 - (uint64_t)number : (uint64_t)number;
        put_number(&out, &spec, value, number < 0, 10, 0, "");
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        value = longs >= 2 ? va_arg(arguments, unsigned long long)
                : longs    ? va_arg(arguments, unsigned long)
                           : va_arg(arguments, unsigned);
        if (*f == 'u') {
          put_number(&out, &spec, value, 0, 10, 0, "");
        } else if (*f == 'o') {
          put_number(&out, &spec, value, 0, 8, 0, spec.alternate && value ? "0" : "");
        } else {
          put_number(&out, &spec, value, 0, 16, *f == 'X',
                     spec.alternate && value ? (*f == 'X' ? "0X" : "0x") : "");
        }
        break;
      case 'p':
        put_number(&out, &spec, (uintptr_t)va_arg(arguments, void*), 0, 16, 0, "0x");
        break;
      case 'c': {
        char c = (char)va_arg(arguments, int);
        put_text(&out, &spec, &c, 1);
        break;
      }
      case 's': {
        const char* text = va_arg(arguments, const char*);
        if (!text) text = "(null)";
        size_t length = 0;
        while (text[length] && (spec.precision < 0 || length < (size_t)spec.precision)) ++length;
        put_text(&out, &spec, text, length);
        break;
      }
      case '%':
        put(&out, '%');
        break;
      default:
        return -1;  // a conversion this runtime does not make
    }
  }
  if (size > 0) buffer[out.length < size ? out.length : size - 1] = 0;
  return (int)out.length;
}

int snprintf(char* buffer, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(buffer, size, format, arguments);
  va_end(arguments);
  return length;
}
