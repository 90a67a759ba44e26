#include "list/TextOnChannel.h"

#include <new>

#include "dos/DosText.h"
#include "errors/SystemFailure.h"
#include "input/NumberList.h"

namespace tolvarn {

void withTextOnListChannel(ChannelTable& channels, dos::HostAccess& host, const std::string& text,
                           const std::function<void()>& read) {
  dos::FileSystem& files = channels.files();
  const dos::Result<std::string> made = host.makeEditCopy(dos::bytesOf(text));
  if (!made.ok()) raiseSystemFailure(SystemCall::CreateForWriting, made.error(), true);
  struct Removed {
    dos::HostAccess& host;
    const std::string& path;
    bool gone = false;
    void remove() { gone = gone || host.removeHostFile(path).ok(); }
    // Out of memory the copy stays behind, as when the host will not
    // remove it: a destructor that threw would end the program.
    ~Removed() {
      try {
        remove();
      } catch (const std::bad_alloc&) {
      }
    }
  } removed{host, made.value()};
  const dos::Result<dos::Handle> opened = host.openHostFile(made.value());
  if (!opened.ok()) raiseSystemFailure(SystemCall::OpenForReading, opened.error(), true);
  // Only read back: gone at once where the host lets an open file go, so
  // that a run killed while it reads leaves no copy behind.
  removed.remove();
  PendingHandle pending(files, opened.value());
  auto channel = ChannelTable::newChannel();
  channel->number = NumberListChannel;
  channel->mode = ChannelMode::Input;
  channel->fullName = made.value();
  channel->handle = opened.value();
  channels.add(std::move(channel));
  struct Released {
    ChannelTable& channels;
    ~Released() { channels.release(NumberListChannel); }
  } released{channels};
  read();
}

}  // namespace tolvarn
