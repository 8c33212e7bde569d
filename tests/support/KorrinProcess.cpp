// Running the korrin binary and reading presentations back for the end-to-end tests.
#include "support/KorrinProcess.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/Cell.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/system/FileNames.h"

namespace korrin::test {

KorrinRun runKorrin(const QStringList& args, const KorrinRunOptions& options) {
  QProcess process;
  process.setProgram(QStringLiteral(KORRIN_BINARY));
  process.setArguments(args);
  if (!options.tmpdir.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), options.tmpdir);
    process.setProcessEnvironment(env);
  }
  if (options.fileSizeLimit > 0) {
    const rlim_t bytes = static_cast<rlim_t>(options.fileSizeLimit);
    process.setChildProcessModifier([bytes] {
      const rlimit limit{bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
  }
  process.start();
  KorrinRun run;
  // A hung program fails the test through the test's own timeout rather than here.
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
    run.standardError = QStringLiteral("korrin did not finish normally: ") + process.errorString();
    return run;
  }
  run.exitCode = process.exitCode();
  // As file names are read: a path printed in bytes that are not UTF-8 keeps them.
  run.standardOutput = sys::decodeFileName(process.readAllStandardOutput());
  run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

KorrinRun runKorrinOnTerminal(const QStringList& args, int columns) {
  KorrinRun run;
  // Everything the child needs is made before the fork: after it only exec is called.
  std::vector<QByteArray> argBytes{QByteArrayLiteral(KORRIN_BINARY)};
  for (const QString& a : args) argBytes.push_back(a.toLocal8Bit());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
  std::vector<QByteArray> envBytes;
  for (const QString& e : environment.toStringList()) envBytes.push_back(e.toLocal8Bit());
  std::vector<char*> argv, envp;
  for (QByteArray& a : argBytes) argv.push_back(a.data());
  for (QByteArray& e : envBytes) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  // Raw, so that the bytes arrive as written (no newline translation).
  termios raw{};
  ::cfmakeraw(&raw);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  int master = -1;
  int terminal = -1;
  int out[2] = {-1, -1};
  if (::openpty(&master, &terminal, nullptr, &raw, &size) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    run.standardError = QStringLiteral("no terminal for korrin: ") + QString::fromLocal8Bit(std::strerror(errno));
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(terminal, STDERR_FILENO);
    ::close(master);
    ::close(terminal);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(terminal);
  ::close(out[1]);
  QByteArray screen;
  char buffer[4096];
  for (;;) {
    // EIO once the child has closed its side of the terminal.
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      screen.append(buffer, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  QByteArray output;
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(master);
  ::close(out[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    run.standardError = QStringLiteral("korrin did not finish normally on the terminal");
    return run;
  }
  run.exitCode = WEXITSTATUS(status);
  run.standardOutput = QString::fromLocal8Bit(output);
  run.standardError = QString::fromLocal8Bit(screen);
  return run;
}

namespace {

bool IsSummary(const QString& line) {
  static const QRegularExpression summary(
      QStringLiteral("^korrin: refresh: \\d+ connections? read, \\d+ shapes? filled, \\d+ failures?; "));
  return summary.match(line).hasMatch();
}

}  // namespace

QStringList korrinMessages(const KorrinRun& run) {
  QStringList lines;
  for (const QString& line : run.standardError.split(u'\n')) {
    if (line.startsWith(QLatin1String("korrin:")) && !IsSummary(line)) lines << line;
  }
  return lines;
}

QString korrinSummary(const KorrinRun& run) {
  for (const QString& line : run.standardError.split(u'\n')) {
    if (IsSummary(line)) return line;
  }
  return {};
}

OpenedPresentation openPresentation(const QString& path) {
  OpenedPresentation opened;
  auto app = pptx::PptxApplication::create();
  opened.presentation = app->Presentations()->Open(path, -1, 0, 0);
  opened.app = app;
  return opened;
}

QString shapeText(const std::shared_ptr<office::Shape>& shape) {
  return shape->TextFrame()->TextRange()->Text();
}

QString cellText(const std::shared_ptr<office::Shape>& table, int row, int column) {
  return shapeText(table->Table()->Cell(row, column)->Shape());
}

int tableRows(const std::shared_ptr<office::Shape>& table) { return table->Table()->Rows()->Count(); }

namespace {

void addTags(QStringList& lines, const QString& where, const std::shared_ptr<office::Tags>& tags) {
  for (std::int32_t i = 1; i <= tags->Count(); ++i) {
    lines << where + u'|' + tags->Name(i) + u'=' + tags->Value(i);
  }
}

void addShapeTags(QStringList& lines, const QString& where, const std::shared_ptr<office::Shapes>& shapes) {
  for (std::int32_t i = 1; i <= shapes->Count(); ++i) {
    const auto shape = shapes->Item(i);
    addTags(lines, where + u'/' + shape->Name(), shape->Tags());
  }
}

}  // namespace

QStringList allTags(const std::shared_ptr<office::Presentation>& presentation) {
  QStringList lines;
  addTags(lines, QStringLiteral("presentation"), presentation->Tags());
  const auto designs = presentation->Designs();
  for (std::int32_t d = 1; d <= designs->Count(); ++d) {
    const auto master = designs->Item(d)->SlideMaster();
    const QString where = QStringLiteral("design %1").arg(d);
    addTags(lines, where, master->Tags());
    addShapeTags(lines, where, master->Shapes());
    const auto layouts = master->CustomLayouts();
    for (std::int32_t l = 1; l <= layouts->Count(); ++l) {
      const QString layout = where + QStringLiteral(" layout ") + layouts->Item(l)->Name();
      addTags(lines, layout, layouts->Item(l)->Tags());
      addShapeTags(lines, layout, layouts->Item(l)->Shapes());
    }
  }
  const auto slides = presentation->Slides();
  for (std::int32_t s = 1; s <= slides->Count(); ++s) {
    const QString where = QStringLiteral("slide %1").arg(s);
    addTags(lines, where, slides->Item(s)->Tags());
    addShapeTags(lines, where, slides->Item(s)->Shapes());
  }
  return lines;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace korrin::test
