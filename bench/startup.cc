// startup RUNS BASELINE -- PROGRAM [ARGS...]: the CPU time (user and system) that
// PROGRAM takes from start to exit, against BASELINE, run alternately RUNS times each, with
// standard output to /dev/null. Prints the medians and their ratio; the pairs share the
// machine's load, which a shared machine needs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The CPU seconds of one run, from the kernel's account of the child; -1 on failure.
double CpuSeconds(char** argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "startup: %s: %s\n", argv[0], std::strerror(error));
    return -1;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return -1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "startup: %s failed\n", argv[0]);
    return -1;
  }
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fputs("usage: startup RUNS BASELINE -- PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  char* baseline[] = {argv[2], nullptr};
  char** program = argv + 4;
  std::vector<double> base_times;
  std::vector<double> program_times;
  for (int i = 0; i < runs; ++i) {
    const double base = CpuSeconds(baseline);
    const double ours = CpuSeconds(program);
    if (base < 0 || ours < 0) return 1;
    base_times.push_back(base);
    program_times.push_back(ours);
  }
  const double base = Median(base_times);
  const double ours = Median(program_times);
  std::printf("start-up CPU, median of %d alternate runs: %s %.3f ms, %s %.3f ms: %.2f times\n",
              runs, argv[2], base * 1e3, argv[4], ours * 1e3, ours / base);
  return 0;
}
