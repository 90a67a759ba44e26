// snprintf and vsnprintf for what the program formats: integers in
// decimal, hex and octal with flags, width and length, characters,
// strings and pointers. No floating point.

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// Gathers the text being formatted. Bytes that do not fit are counted but not stored, so the final
// length is right even when the buffer is too small.
struct output {
  char* buffer;
  size_t size;
  size_t length;  // as if the buffer were large enough
};

static void put(struct output* out, char c) {
  // One byte stays free for the terminator. With size 4, indexes 0 to 2 are filled and index 3 is
  // left. With size 0 the test always fails, so the buffer is not touched and may be null.
  if (out->length + 1 < out->size) out->buffer[out->length] = c;
  ++out->length;
}

static void pad(struct output* out, char c, int count) {
  while (count-- > 0) put(out, c);
}

struct conversion {
  int left, zero, plus, space, alternate;
  int width, precision;  // -1: none
};

// Fills up to the width with blanks, before the text or, with the '-' flag, after it. The zero
// flag has no effect here, and the caller has already applied the precision to the length.
static void put_text(struct output* out, const struct conversion* conv, const char* text, size_t length) {
  int gap = conv->width > (int)length ? conv->width - (int)length : 0;
  if (!conv->left) pad(out, ' ', gap);
  for (size_t i = 0; i < length; ++i) put(out, text[i]);
  if (conv->left) pad(out, ' ', gap);
}

// Takes the magnitude and the sign separately, so one routine serves signed and unsigned values.
// Sizes are settled before the first byte goes out, because left padding depends on the digit
// count.
static void put_number(struct output* out, const struct conversion* conv, uint64_t value, int negative,
                       unsigned base, int upper, const char* prefix) {
  // The longest case is a 64-bit value in octal, 22 digits.
  char digits[24];
  int count = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits come out lowest first and are written backwards at the end. Zero yields none here; its
  // "0" comes from the default precision of 1 below, so an explicit precision of 0 prints no digit
  // for it.
  while (value != 0) {
    digits[count++] = set[value % base];
    value /= base;
  }
  int precision = conv->precision < 0 ? 1 : conv->precision;
  int zeros = precision > count ? precision - count : 0;
  char sign = negative ? '-' : conv->plus ? '+' : conv->space ? ' ' : 0;
  size_t prefix_length = 0;
  while (prefix[prefix_length]) ++prefix_length;
  int length = count + zeros + (sign ? 1 : 0) + (int)prefix_length;
  int gap = conv->width > length ? conv->width - length : 0;
  // Zero padding gives way to '-' and to an explicit precision. It turns the gap into zeros, which
  // go after sign and prefix: 42 under "%+06d" has length 3 and gap 3, giving "+00042".
  if (conv->zero && !conv->left && conv->precision < 0) {
    zeros += gap;
    gap = 0;
  }
  if (!conv->left) pad(out, ' ', gap);
  if (sign) put(out, sign);
  for (size_t i = 0; i < prefix_length; ++i) put(out, prefix[i]);
  pad(out, '0', zeros);
  while (count > 0) put(out, digits[--count]);
  if (conv->left) pad(out, ' ', gap);
}

// Walks the format once, copying plain characters and reading arguments in the order the
// conversions name them. Returns the length the whole text needs, so a result of size or more
// means it was cut.
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
  struct output out = {buffer, size, 0};
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      put(&out, *f);
      continue;
    }
    struct conversion conv = {0, 0, 0, 0, 0, -1, -1};
    // Looks one character ahead, so f rests on the last flag, or on '%' when there is none, and
    // the step after the loop reaches the width.
    for (;; ++f) {
      if (f[1] == '-') conv.left = 1;
      else if (f[1] == '0') conv.zero = 1;
      else if (f[1] == '+') conv.plus = 1;
      else if (f[1] == ' ') conv.space = 1;
      else if (f[1] == '#') conv.alternate = 1;
      else break;
    }
    ++f;
    if (*f == '*') {
      conv.width = va_arg(arguments, int);
      // A negative width argument means left alignment in its absolute value: -6 acts as '-' with
      // width 6.
      if (conv.width < 0) conv.left = 1, conv.width = -conv.width;
      ++f;
    } else {
      for (conv.width = 0; *f >= '0' && *f <= '9'; ++f) conv.width = conv.width * 10 + (*f - '0');
    }
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        conv.precision = va_arg(arguments, int);
        ++f;
      } else {
        // A '.' without digits gives precision 0, not none. A negative precision passed through
        // '*' stays negative and counts as none.
        for (conv.precision = 0; *f >= '0' && *f <= '9'; ++f) conv.precision = conv.precision * 10 + (*f - '0');
      }
    }
    // Decides which type va_arg reads; a wrong one would shift the arguments that follow. 'z' and
    // 't' add nothing, as size_t and ptrdiff_t are as wide as int on i386.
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
        // Negating after the cast to unsigned keeps the lowest int64_t defined: its magnitude, 2
        // to the 63rd, does not fit the signed type.
        value = number < 0 ? 0 - (uint64_t)number : (uint64_t)number;
        put_number(&out, &conv, value, number < 0, 10, 0, "");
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
          put_number(&out, &conv, value, 0, 10, 0, "");
        } else if (*f == 'o') {
          // A zero gets no prefix, since it already prints as "0".
          put_number(&out, &conv, value, 0, 8, 0, conv.alternate && value ? "0" : "");
        } else {
          put_number(&out, &conv, value, 0, 16, *f == 'X',
                     conv.alternate && value ? (*f == 'X' ? "0X" : "0x") : "");
        }
        break;
      case 'p':
        put_number(&out, &conv, (uintptr_t)va_arg(arguments, void*), 0, 16, 0, "0x");
        break;
      case 'c': {
        char c = (char)va_arg(arguments, int);
        put_text(&out, &conv, &c, 1);
        break;
      }
      case 's': {
        const char* text = va_arg(arguments, const char*);
        if (!text) text = "(null)";
        // Counts up to the terminator or the precision, whichever comes first: "%.3s" of "hello"
        // takes 3.
        size_t length = 0;
        while (text[length] && (conv.precision < 0 || length < (size_t)conv.precision)) ++length;
        put_text(&out, &conv, text, length);
        break;
      }
      case '%':
        put(&out, '%');
        break;
      default:
        return -1;  // a conversion this runtime does not make
    }
  }
  // Ends the text after its last byte, or in the buffer's last byte when it was cut: "hello" in 4
  // bytes becomes "hel", and 5 is returned.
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
