// The crash corpus: each file is read by its reader's driver in a child process, within 5 s and
// 512 MiB. No file may crash it, outlast the time or the memory; a pass
// file opens (a package also saves and reopens unchanged where nothing changed it), a fail file
// is refused with an error naming the file and what was wrong; a broken promise (the driver's
// fault) is always a failure.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Memory a file may cost: 512 MiB of address space, so a reader that reserves a buffer by its
// cap instead of by the file fails here too, and 512 MiB of peak resident memory.
constexpr rlim_t kAddressSpace = rlim_t(512) << 20;
constexpr long kPeakKiB = 512L << 10;
// The time a file may cost is processor time, so a busy machine does not fail a file; a reader
// that waits instead of working (a pipe, a network share) is stopped by the wall-clock bound.
constexpr rlim_t kCpuSeconds = 5;
constexpr auto kWallLimit = std::chrono::seconds(30);

const char* const kFiles[] = {
#include "CorpusFiles.inc"
};

struct CorpusFile {
  std::string reader;   // the corpus folder: package, workbook...
  std::string verdict;  // pass or fail
  std::string name;
  std::string path() const { return std::string(KORRIN_CORPUS_DIR) + "/" + reader + "/" + verdict + "/" + name; }
};

// Names the file in a failing case's header instead of dumping its bytes.
void PrintTo(const CorpusFile& file, std::ostream* os) { *os << file.reader << "/" << file.verdict << "/" << file.name; }

std::vector<CorpusFile> corpusFiles() {
  std::vector<CorpusFile> files;
  for (const char* relative : kFiles) {
    const std::string r(relative);
    const auto first = r.find('/');
    const auto second = r.find('/', first + 1);
    files.push_back({r.substr(0, first), r.substr(first + 1, second - first - 1), r.substr(second + 1)});
  }
  return files;
}

// A gtest name of letters, digits and underscores: package_fail_zip_entry_name_with_dotdot_pptx.
std::string caseName(const testing::TestParamInfo<CorpusFile>& info) {
  std::string name = info.param.reader + "_" + info.param.verdict + "_" + info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

struct ChildResult {
  bool timedOut = false;
  int status = 0;
  long maxRssKiB = 0;
  double cpuSeconds = 0;
};

// Runs the runner on one file; the child gets its own process group, so a time-out also ends
// anything it started.
ChildResult runChild(const CorpusFile& file, const std::string& scratch, const std::string& outcomePath,
                     const std::string& logPath) {
  const std::string runner = KORRIN_CORPUS_RUNNER;
  const std::string path = file.path();
  const std::string work = scratch + "/work";
  std::vector<char*> argv = {const_cast<char*>(runner.c_str()), const_cast<char*>(file.reader.c_str()),
                             const_cast<char*>(path.c_str()), const_cast<char*>(work.c_str()),
                             const_cast<char*>(outcomePath.c_str()), nullptr};
  ChildResult result;
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    setpgid(0, 0);
    const rlimit memory{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &memory);
    const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kWallLimit;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &result.status, WNOHANG, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      ADD_FAILURE() << "wait4: " << std::strerror(errno);
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      wait4(pid, &result.status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.maxRssKiB = usage.ru_maxrss;
  result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return result;
}

struct Outcome {
  bool opened = false;
  std::string error;
  std::string fault;
};

// Reads what the runner wrote: "opened N", then "error LEN" and "fault LEN" each with its bytes.
std::optional<Outcome> readOutcome(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  qsizetype at = 0;
  const auto field = [&](const char* key, std::string& text, bool sized) -> bool {
    const qsizetype eol = bytes.indexOf('\n', at);
    if (eol < 0) return false;
    const QByteArray line = bytes.mid(at, eol - at);
    const QByteArray prefix = QByteArray(key) + ' ';
    if (!line.startsWith(prefix)) return false;
    at = eol + 1;
    bool ok = false;
    const qsizetype n = line.mid(prefix.size()).toLongLong(&ok);
    if (!ok || n < 0) return false;
    if (!sized) {
      text = std::to_string(n);
      return true;
    }
    if (at + n + 1 > bytes.size()) return false;
    text.assign(bytes.constData() + at, static_cast<std::size_t>(n));
    at += n + 1;
    return true;
  };
  Outcome outcome;
  std::string opened;
  if (!field("opened", opened, false) || !field("error", outcome.error, true) || !field("fault", outcome.fault, true))
    return std::nullopt;
  outcome.opened = opened == "1";
  return outcome;
}

std::string tail(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  return all.right(2000).toStdString();
}

// An error that names the file and says more than that something went wrong.
::testing::AssertionResult saysWhatWasWrong(const std::string& error, const CorpusFile& file) {
  if (error.find(file.name) == std::string::npos)
    return ::testing::AssertionFailure() << "the error does not name " << file.name << ": " << error;
  std::string rest = error;
  for (const std::string& named : {file.path(), file.name})
    for (std::size_t at; (at = rest.find(named)) != std::string::npos;) rest.erase(at, named.size());
  std::string words;
  for (char c : rest)
    if (std::isalnum(static_cast<unsigned char>(c))) words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (words.size() < 8 || words == "error" || words == "failed" || words == "errorfailed")
    return ::testing::AssertionFailure() << "the error does not say what was wrong: " << error;
  return ::testing::AssertionSuccess();
}

class CrashCorpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(CrashCorpus, GivesItsVerdictWithinTimeAndMemory) {
  const CorpusFile& file = GetParam();
  const std::string scratch = korrin::test::freshDir(QStringLiteral("corpus")).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(scratch + "/work")));
  const std::string outcomePath = scratch + "/outcome";
  const std::string logPath = scratch + "/output";
  const ChildResult child = runChild(file, scratch, outcomePath, logPath);

  ASSERT_FALSE(child.timedOut) << file.path() << " did not end within 30 s: the reader waits on something\n"
                               << tail(logPath);
  ASSERT_LE(child.cpuSeconds, double(kCpuSeconds))
      << file.path() << " took more than 5 s of processor time\n" << tail(logPath);
  ASSERT_FALSE(WIFSIGNALED(child.status)) << file.path() << " ended the reader with signal " << WTERMSIG(child.status)
                                          << " (" << strsignal(WTERMSIG(child.status))
                                          << "; it runs in 512 MiB of address space)\n" << tail(logPath);
  EXPECT_LE(child.maxRssKiB, kPeakKiB) << file.path() << " peaked at " << child.maxRssKiB << " KiB";
  ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
      << file.path() << ": the runner ended with " << WEXITSTATUS(child.status) << "\n" << tail(logPath);
  const auto outcome = readOutcome(outcomePath);
  ASSERT_TRUE(outcome) << file.path() << ": no outcome written\n" << tail(logPath);

  EXPECT_EQ(outcome->fault, "") << file.path() << " (the reader runs in 512 MiB of address space)";
  if (file.verdict == "pass") {
    EXPECT_TRUE(outcome->opened) << file.path() << " was refused: " << outcome->error;
  } else {
    EXPECT_FALSE(outcome->opened) << file.path() << " opened";
    if (!outcome->opened) {
      EXPECT_TRUE(saysWhatWasWrong(outcome->error, file));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CrashCorpus, ::testing::ValuesIn(corpusFiles()), caseName);

// A reader folder that went missing or was renamed would silently test nothing.
TEST(CrashCorpusFolders, EveryReaderHasFiles) {
  for (const char* reader : {"package", "workbook", "text_file", "hive", "tag_records"}) {
    bool found = false;
    for (const CorpusFile& f : corpusFiles()) found = found || f.reader == reader;
    EXPECT_TRUE(found) << "no file for the " << reader << " reader";
  }
}

}  // namespace
