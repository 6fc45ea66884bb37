#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "app/run.hpp"

int main(int argc, char** argv) {
  // A standard stream that was closed at start is attached to the null device, so that nothing
  // the program or its libraries open later lands on descriptor 0, 1 or 2 by accident.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) std::abort();
  }
  // Writing to a socket or pipe whose other end has gone returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  return app::run(argc, argv);
}
