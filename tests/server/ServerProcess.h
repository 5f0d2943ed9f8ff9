// The hwmb-server program in a child process of the test: started on a
// free loopback port (it prints the port it bound), with the test's extra
// options and, when asked, a lower limit of open descriptors in the child
// (as `ulimit -n` would set it); stopped with SIGTERM.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/server/TestFiles.h"

struct ServerProcess {
  pid_t pid = -1;
  uint16_t port = 0;

  // args: options besides --listen (e.g. --data DIR, --bots 3).
  // descriptorLimit > 0: RLIMIT_NOFILE of the child.
  bool Start(const std::vector<std::string>& args, int descriptorLimit = 0) {
    int out[2];
    if (pipe(out) != 0) return false;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, 2);
      if (descriptorLimit > 0) {
        rlimit limit{rlim_t(descriptorLimit), rlim_t(descriptorLimit)};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      // HWMB_SERVER runs another build of the program (the benchmark's
      // before-and-after figures).
      const char* program = getenv("HWMB_SERVER");
      if (!program || !*program) program = HWMB_SERVER_PATH;
      std::vector<std::string> all = {program, "--listen", "127.0.0.1:0"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program, argv.data());
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    unsigned p = 0;
    bool ok = f && fscanf(f, "listening %u", &p) == 1;
    if (f) fclose(f);
    port = uint16_t(p);
    return ok && port != 0;
  }

  // SIGTERM and the exit status (-1 when it did not exit by itself).
  int Stop() {
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Resident memory of the process in KiB, now and at its peak (0 when it
  // cannot be read).
  long ResidentKiB() const { return StatusKiB("VmRSS:"); }
  long PeakResidentKiB() const { return StatusKiB("VmHWM:"); }
  long StatusKiB(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return 0;
  }

  ~ServerProcess() {
    if (pid > 0) Stop();
  }
};
