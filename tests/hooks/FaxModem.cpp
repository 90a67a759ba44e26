// A Class 2 or Class 2.0 fax modem on a pseudo-terminal, for a real mgetty to
// receive one scripted call from. It prints the terminal's name on the first
// line of standard output, answers every AT command with OK, rings once the
// line has been quiet for half a second, and on ATA plays the call: the
// sender's id, PAGES pages on AT+FDR, then the hangup code. What mgetty sends
// goes to standard error, one command a line.
//
//   fax_modem CLASS PAGES HANGUP-CODE SENDER-ID
//
// CLASS is 2 or 2.0. Exits 0 once mgetty closes the line after the hangup,
// 1 when the call does not get there within a minute.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char dc2 = 0x12;
constexpr char dle = 0x10;
constexpr char etx = 0x03;

// The words of the two classes for the same events.
struct Dialect {
  const char* connected;
  const char* senderId;
  const char* parameters;
  const char* pageStatus;
  const char* hangup;
};
constexpr Dialect class2{"+FCON", "+FTSI:", "+FDCS:", "+FPTS:", "+FHNG:"};
constexpr Dialect class20{"+FCO", "+FTI:", "+FCS:", "+FPS:", "+FHS:"};

class Modem {
 public:
  Modem(int master, const Dialect& dialect, int pages, int hangupCode, std::string id)
      : master_(master),
        dialect_(dialect),
        pages_(pages),
        hangupCode_(hangupCode),
        id_(std::move(id)) {}

  // Plays the call; returns whether mgetty got to the hangup.
  bool run() {
    const auto deadline = Clock::now() + 60s;
    auto lastActivity = Clock::now();
    auto lastRing = Clock::time_point{};
    bool opened = false;
    while (Clock::now() < deadline) {
      pollfd poller{master_, POLLIN, 0};
      const int ready = poll(&poller, 1, 100);
      if (ready > 0 && (poller.revents & POLLIN)) {
        char byte = 0;
        const ssize_t got = read(master_, &byte, 1);
        if (got == 1) {
          opened = true;
          lastActivity = Clock::now();
          take(byte);
          continue;
        }
      }
      if (ready > 0 && (poller.revents & POLLHUP)) {
        // No one holds the line: before mgetty opens it, or after it is done.
        if (hungUp_) return true;
        std::this_thread::sleep_for(50ms);
        continue;
      }
      const auto now = Clock::now();
      if (opened && !answered_ && now - lastActivity > 500ms && now - lastRing > 1s) {
        respond("RING");
        lastRing = now;
      }
    }
    std::fprintf(stderr, "fax_modem: the call did not end within a minute\n");
    return false;
  }

 private:
  void take(char byte) {
    if (awaitingDc2_) {
      if (byte == dc2) sendPage();
      return;
    }
    if (byte == '\r' || byte == '\n') {
      if (!command_.empty()) execute(command_);
      command_.clear();
      return;
    }
    command_ += byte;
  }

  void execute(const std::string& command) {
    std::fprintf(stderr, "%s\n", command.c_str());
    std::string upper;
    for (char c : command) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind("AT", 0) != 0) return;
    if (upper == "ATA") {
      answered_ = true;
      respond(dialect_.connected);
      respond(std::string(dialect_.senderId) + '"' + id_ + '"');
      respond(std::string(dialect_.parameters) + "0,5,0,2,0,0,0,0");
      respond("OK");
    } else if (upper == "AT+FDR" && pagesSent_ < pages_) {
      respond("CONNECT");
      awaitingDc2_ = true;
    } else if (upper == "AT+FDR") {
      respond(std::string(dialect_.hangup) + std::to_string(hangupCode_));
      respond("OK");
      hungUp_ = true;
    } else {
      respond("OK");
    }
  }

  // A page of a few bytes: it begins with a zero byte, as a page must, and
  // holds a doubled DLE before the DLE ETX that ends it.
  void sendPage() {
    awaitingDc2_ = false;
    ++pagesSent_;
    const char data[] = {0x00, 0x01, 0x4d, 0x00, dle, dle, 0x35, 0x00, 0x01, dle, etx};
    send(std::string_view(data, sizeof data));
    respond(std::string(dialect_.pageStatus) + "1");
    const bool last = pagesSent_ == pages_ && hangupCode_ == 0;
    respond(last ? "+FET:2" : "+FET:0");
    respond("OK");
  }

  void respond(const std::string& text) { send("\r\n" + text + "\r\n"); }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

  int master_;
  const Dialect& dialect_;
  int pages_;
  int hangupCode_;
  std::string id_;
  std::string command_;
  bool answered_ = false;
  bool awaitingDc2_ = false;
  bool hungUp_ = false;
  int pagesSent_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::string_view(argv[1]) != "2" && std::string_view(argv[1]) != "2.0")) {
    std::fprintf(stderr, "usage: fax_modem 2|2.0 PAGES HANGUP-CODE SENDER-ID\n");
    return 2;
  }
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("fax_modem: pseudo-terminal");
    return 1;
  }
  std::printf("%s\n", ptsname(master));
  std::fflush(stdout);
  Modem modem(master, std::string_view(argv[1]) == "2" ? class2 : class20, std::atoi(argv[2]),
              std::atoi(argv[3]), argv[4]);
  return modem.run() ? 0 : 1;
}
