// Runs a helper program in a child process for tests that kill it or limit it: the child's
// standard output is collected, its standard error discarded.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace quillon::test {

// Forks; the child runs `exec` (which sets limits and execs the program; reaching its end exits
// 127) with its output going into *output (when not null). Kills the child with SIGKILL after
// `delay` when that is not negative. Gives the wait status (-1 when the child could not start).
inline int RunChild(const std::function<void()>& exec, std::chrono::duration<double> delay,
                    std::string* output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    exec();
    _exit(127);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return -1;
  }
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
      if (output != nullptr) output->append(buffer, static_cast<std::size_t>(n));
  });
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  reader.join();
  close(pipeEnds[0]);
  return status;
}

}  // namespace quillon::test
