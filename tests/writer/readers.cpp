#include "tests/writer/readers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/utf8.h"
#include "tools/mdbwrite/csv_reader.h"

namespace writer_test {

Process RunProgram(const std::vector<std::string>& argv) {
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    const int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    setenv("TZ", "UTC", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Process p;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&p.out, &p.err};
  int open_fds = 2;
  char buf[65536];
  // A reader that loops on a broken file must fail its test, not stall the run
  // or fill the memory.
  const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
  auto stop = [&](const std::string& why) {
    kill(pid, SIGKILL);
    p.err += "\n" + argv[0] + " killed: " + why;
    for (pollfd& f : fds) {
      if (f.fd >= 0) close(f.fd);
    }
  };
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      stop("still running after " + std::to_string(kProgramTimeLimit.count()) + " s");
      break;
    }
    if (p.out.size() + p.err.size() > kProgramOutputLimit) {
      stop("printed more than " + std::to_string(kProgramOutputLimit) + " bytes");
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return p;
}

namespace {

Process MustRun(const std::vector<std::string>& argv) {
  Process p = RunProgram(argv);
  if (p.status != 0) {
    throw std::runtime_error(argv[0] + " failed (" + std::to_string(p.status) + "): " + p.err);
  }
  return p;
}

}  // namespace

std::vector<Cells> MdbExport(const std::string& file, const std::string& table) {
  const Process p = MustRun({MDB_EXPORT, "-b", "hex", "-T", "%Y-%m-%d %H:%M:%S", file, table});
  std::vector<Cells> rows;
  const auto records = mdbwrite::ParseCsv(p.out);
  for (std::size_t r = 1; r < records.size(); ++r) {
    Cells row;
    for (const auto& f : records[r].fields) {
      row.push_back(f.text.empty() && !f.quoted ? std::nullopt
                                                : std::optional<std::string>(f.text));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string MdbSchema(const std::string& file) { return MustRun({MDB_SCHEMA, file}).out; }

std::vector<std::string> MdbTables(const std::string& file, bool system) {
  std::vector<std::string> args = {MDB_TABLES, "-1"};
  if (system) args.push_back("-S");
  args.push_back(file);
  std::istringstream in(MustRun(args).out);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

std::string MdbVer(const std::string& file) { return MustRun({MDB_VER, file}).out; }

Process MdbProp(const std::string& file, const std::string& object) {
  return RunProgram({MDB_PROP, file, object});
}

std::vector<Cells> MdbReader(const std::string& file, const std::string& command,
                             const std::string& table) {
  std::vector<std::string> args = {NODE_BIN, READ_MDB_SCRIPT, file, command};
  if (!table.empty()) args.push_back(table);
  std::istringstream in(MustRun(args).out);
  std::vector<Cells> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(ParseJsonCells(line));
  return rows;
}

Cells ParseJsonCells(const std::string& s) {
  Cells cells;
  std::size_t i = 0;
  auto fail = [&](const char* why) {
    throw std::runtime_error(std::string("bad JSON line (") + why + "): " + s);
  };
  auto hex4 = [&](std::size_t at) -> char32_t {
    if (at + 4 > s.size()) fail("short \\u");
    return static_cast<char32_t>(std::stoul(s.substr(at, 4), nullptr, 16));
  };
  if (s.empty() || s[i++] != '[') fail("no [");
  while (i < s.size() && s[i] != ']') {
    if (s.compare(i, 4, "null") == 0) {
      cells.push_back(std::nullopt);
      i += 4;
    } else if (s[i] == '"') {
      std::string v;
      ++i;
      while (i < s.size() && s[i] != '"') {
        if (s[i] != '\\') {
          v += s[i++];
          continue;
        }
        const char e = s[++i];
        ++i;
        switch (e) {
          case 'n':
            v += '\n';
            break;
          case 'r':
            v += '\r';
            break;
          case 't':
            v += '\t';
            break;
          case 'b':
            v += '\b';
            break;
          case 'f':
            v += '\f';
            break;
          case 'u': {
            char32_t cp = hex4(i);
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && s.compare(i, 2, "\\u") == 0) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4(i + 2) - 0xDC00);
              i += 6;
            }
            zelvaro::test::AppendUtf8(cp, v);
            break;
          }
          default:
            v += e;
        }
      }
      if (i >= s.size()) fail("open string");
      ++i;
      cells.push_back(std::move(v));
    } else {
      fail("unexpected value");
    }
    if (i < s.size() && s[i] == ',') ++i;
  }
  return cells;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace writer_test
