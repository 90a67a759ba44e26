/* The least work of a decided run, for the benchmark to measure tolvarn
 * against: the same files read and written with the same durability, and
 * nothing else. It reads TOLVARN.CFG (three lines), the sender identifier
 * from the fax log's first record, scans the number list through a fixed
 * buffer, appends the entry to an existing activity log with one write and
 * an fsync, deletes the fax log and syncs its directory (so that the deletion
 * survives a power cut), writes the plain report to standard output and
 * exits with 1 (not on the list) or 2 (on it).
 *
 * Built with FLOOR_LOCKS, it holds a write lock on the whole activity log
 * (an open-file-description lock, as tolvarn's) from before the write until
 * the close, through the sync: runs together then take turns as tolvarn's do.
 *
 * It knows only the inputs the benchmark writes: lines ended by CR LF,
 * unquoted list items, relative paths (a backslash is taken as a slash).
 * Any failure exits with 3. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { PathMax = 256, SenderIdMax = 12, ListItemMax = 500 };

static void fail(const char *what, const char *name) {
  fprintf(stderr, "floor: %s %s: %s\n", what, name, strerror(errno));
  exit(3);
}

static size_t readSome(const char *name, char *buffer, size_t size) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", name);
  ssize_t got = read(fd, buffer, size);
  if (got < 0) fail("cannot read", name);
  close(fd);
  return (size_t)got;
}

/* Copies the line that starts at *at into path, with slashes for backslashes. */
static void takeLine(const char **at, const char *end, char *path) {
  size_t length = 0;
  const char *p = *at;
  while (p < end && *p != '\r' && *p != '\n' && length < PathMax - 1) {
    path[length++] = *p == '\\' ? '/' : *p;
    ++p;
  }
  path[length] = '\0';
  while (p < end && (*p == '\r' || *p == '\n')) ++p;
  *at = p;
}

/* The sender identifier: columns 46 to 57 of the third item, which is quoted. */
static size_t readSenderId(const char *faxLog, char *senderId) {
  char record[512];
  const size_t size = readSome(faxLog, record, sizeof record);
  const char *p = record, *end = record + size;
  for (int commas = 0; p < end && commas < 2; ++p) {
    if (*p == ',') ++commas;
  }
  if (p < end && *p == '"') ++p;
  const char *item = p;
  while (p < end && *p != '"' && *p != '\r') ++p;
  const size_t itemLength = (size_t)(p - item);
  if (itemLength <= 45) return 0;
  size_t length = itemLength - 45;
  if (length > SenderIdMax) length = SenderIdMax;
  memcpy(senderId, item + 45, length);
  return length;
}

/* 2 when senderId is among the list's first 500 items, 1 when the end marker
 * or the 500th item comes first. */
static int matchList(const char *list, const char *senderId, size_t idLength) {
  static char buffer[65536];
  int fd = open(list, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", list);
  char item[SenderIdMax + 1];
  size_t length = 0;
  int items = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) fail("cannot read", list);
    if (got == 0) break;
    for (const char *p = buffer, *end = buffer + got; p < end; ++p) {
      const char byte = *p;
      if (byte == '\n') continue;
      if (byte != '\r' && byte != ',') {
        if (length < sizeof item) item[length] = byte;
        ++length;
        continue;
      }
      ++items;
      if (length == 3 && (memcmp(item, "EOF", 3) == 0 || memcmp(item, "eof", 3) == 0)) {
        close(fd);
        return 1;
      }
      if (length == idLength && memcmp(item, senderId, idLength) == 0) {
        close(fd);
        return 2;
      }
      if (items == ListItemMax) {
        close(fd);
        return 1;
      }
      length = 0;
    }
  }
  fprintf(stderr, "floor: no end marker in %s\n", list);
  exit(3);
}

static void appendEntry(const char *activityLog, const char *senderId, size_t idLength, int code) {
  int fd = open(activityLog, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) fail("cannot open", activityLog);
#ifdef FLOOR_LOCKS
  struct flock lock = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
  while (fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
    if (errno != EINTR) fail("cannot lock", activityLog);
  }
#endif
  struct timespec now;
  struct tm local;
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &local);
  char line[128];
  const int length =
      snprintf(line, sizeof line,
               "Fax received at %02d:%02d:%02d on %02d-%02d-%04d from %.*s%s\r\n", local.tm_hour,
               local.tm_min, local.tm_sec, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
               (int)idLength, senderId, code == 2 ? " was not forwarded" : " was forwarded");
  if (write(fd, line, (size_t)length) != length) fail("cannot write", activityLog);
  if (fsync(fd) != 0) fail("cannot sync", activityLog);
  if (close(fd) != 0) fail("cannot close", activityLog);
}

/* The deletion, then the sync of the directory that held the entry. */
static void deleteFaxLog(const char *faxLog) {
  char directory[PathMax];
  const char *slash = strrchr(faxLog, '/');
  if (slash == NULL) {
    strcpy(directory, ".");
  } else {
    const size_t length = slash == faxLog ? 1 : (size_t)(slash - faxLog);
    memcpy(directory, faxLog, length);
    directory[length] = '\0';
  }
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", directory);
  if (unlink(faxLog) != 0) fail("cannot delete", faxLog);
  if (fsync(fd) != 0) fail("cannot sync", directory);
  close(fd);
}

static void report(int code) {
  static const char banner[] =
      " \r\nTOLVARN V1.00 beta\r\nFax forwarding filter - TOLVARN developers\r\n \r\n";
  char text[256];
  const int length =
      snprintf(text, sizeof text, "%s%sEXITING WITH ERRORLEVEL %d\r\n",
               code == 2 ? "MATCH DETECTED\r\n" : "NO MATCH DETECTED\r\n", banner, code);
  if (write(STDOUT_FILENO, text, (size_t)length) != length) fail("cannot write", "the report");
}

int main(void) {
  char configuration[3 * PathMax];
  const size_t size = readSome("TOLVARN.CFG", configuration, sizeof configuration);
  const char *at = configuration, *end = configuration + size;
  char faxLog[PathMax], list[PathMax], activityLog[PathMax];
  takeLine(&at, end, faxLog);
  takeLine(&at, end, list);
  takeLine(&at, end, activityLog);

  char senderId[SenderIdMax];
  const size_t idLength = readSenderId(faxLog, senderId);
  const int code = matchList(list, senderId, idLength);
  appendEntry(activityLog, senderId, idLength, code);
  deleteFaxLog(faxLog);
  report(code);
  return code;
}
