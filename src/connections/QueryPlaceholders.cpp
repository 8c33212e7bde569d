// Expanding the placeholders of connection queries, quoting every value by where it stands.
#include "connections/QueryPlaceholders.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/SystemUtilities.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "platform/AppError.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace korrin::modGlobalFunctions {
namespace {

const QString kOpen = QStringLiteral("##");
const QString kFilter = QStringLiteral("##FILTER=");
const QString kTextShape = QStringLiteral("##TEXTSHAPE=");

using data::SqlDialect;

// ---- lexing SQL text the way a database reads it ----

// The kinds of text a statement holds; Code is everything outside quotes and comments.
enum class Kind { Code, Single, Double, Bracket, Backtick, Dollar, LineComment, BlockComment };

// The quoting and comment rules of one SQL dialect.
struct Rules {
  bool backslashSingle = false;     // '...' takes backslash escapes
  bool backslashDouble = false;     // "..." takes backslash escapes
  bool postgresPrefixes = false;    // E'...' (escapes), U&'...', U&"...", B'...' and X'...'
  bool dollarQuotes = false;        // $tag$...$tag$
  bool brackets = false;            // [name]
  bool bracketDoubling = false;     // "]]" stands for "]" inside [name]
  bool backticks = false;           // `name`
  bool nestedComments = false;      // /* /* */ */
  bool hashComments = false;        // # to the end of the line
  bool dashDashNeedsBlank = false;  // "--" opens a comment only before a blank or control character
  bool crEndsLineComment = true;    // a line comment also ends at CR, not only at LF
  bool continuation = false;        // 'a'<newline>'b' is one literal, of the first one's kind
  bool executableComments = false;  // /*! ... */ is code
  bool qQuotes = false;             // q'[...]'
  bool sqliteVariables = false;     // $name(...), @name, :name, #name swallow what follows
};

struct Segment {
  Kind kind = Kind::Code;
  qsizetype begin = 0;
  qsizetype end = 0;
  bool closed = false;
  bool backslash = false;  // inside, a backslash escapes the next character
  bool doubling = true;    // inside, the doubled closing mark stands for itself
  QString tag;             // a dollar quote's delimiter
};

bool identStart(QChar c) { return c.isLetter() || c == u'_' || c.unicode() >= 0x80; }
bool identCont(QChar c) { return identStart(c) || (c >= u'0' && c <= u'9') || c == u'$'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

class Lexer {
 public:
  Lexer(const QString& text, const Rules& rules) : s_(text), r_(rules), n_(text.size()) {}

  // The quoted and commented parts of the text, in order; Code is what lies between them.
  std::vector<Segment> run() {
    qsizetype i = 0;
    while (i < n_) i = step(i);
    return std::move(out_);
  }

 private:
  QChar at(qsizetype i) const { return i < n_ ? s_.at(i) : QChar(); }

  qsizetype step(qsizetype i) {
    const QChar c = s_.at(i);
    const QChar next = at(i + 1);
    if (identStart(c)) {
      const QChar lower = c.toLower();
      if (r_.postgresPrefixes) {
        if (lower == u'e' && next == u'\'') return quoted(Kind::Single, i, i + 1, u'\'', true, true);
        if (lower == u'u' && next == u'&' && at(i + 2) == u'\'') return quoted(Kind::Single, i, i + 2, u'\'', false, true);
        if (lower == u'u' && next == u'&' && at(i + 2) == u'"') return quoted(Kind::Double, i, i + 2, u'"', false, true);
        if ((lower == u'b' || lower == u'x') && next == u'\'') return quoted(Kind::Single, i, i + 1, u'\'', false, false);
      }
      if (r_.qQuotes) {
        const qsizetype q = lower == u'n' && at(i + 1).toLower() == u'q' ? i + 1 : i;
        if (at(q).toLower() == u'q' && at(q + 1) == u'\'' && q + 2 < n_) return qQuoted(i, q + 2);
      }
      while (i < n_ && identCont(s_.at(i))) ++i;
      return i;
    }
    if (isDigit(c)) return i + 1;
    if (c == u'\'') return quoted(Kind::Single, i, i, u'\'', r_.backslashSingle, true);
    if (c == u'"') return quoted(Kind::Double, i, i, u'"', r_.backslashDouble, true);
    if (c == u'[' && r_.brackets) return quoted(Kind::Bracket, i, i, u']', false, r_.bracketDoubling);
    if (c == u'`' && r_.backticks) return quoted(Kind::Backtick, i, i, u'`', false, true);
    if (c == u'$' && r_.dollarQuotes) {
      const QString tag = dollarDelimiter(i);
      if (!tag.isEmpty()) return dollarQuoted(i, tag);
      return i + 1;
    }
    if (r_.sqliteVariables && (c == u'$' || c == u'@' || c == u':' || c == u'#')) return sqliteVariable(i);
    if (c == u'-' && next == u'-' && (!r_.dashDashNeedsBlank || i + 2 >= n_ || s_.at(i + 2).unicode() <= 0x20))
      return lineComment(i);
    if (c == u'#' && r_.hashComments) return lineComment(i);
    if (c == u'/' && next == u'*') {
      if (r_.executableComments && at(i + 2) == u'!') return i + 3;
      return blockComment(i);
    }
    return i + 1;
  }

  // From the opening mark at quote (the segment begins at begin, before any prefix).
  qsizetype quoted(Kind kind, qsizetype begin, qsizetype quote, QChar close, bool backslash, bool doubling) {
    Segment seg{kind, begin, n_, false, backslash, doubling, {}};
    qsizetype j = quote + 1;
    while (j < n_) {
      const QChar ch = s_.at(j);
      if (backslash && ch == u'\\') {
        j = std::min(j + 2, n_);
        continue;
      }
      if (ch != close) {
        ++j;
        continue;
      }
      if (doubling && at(j + 1) == close) {
        j += 2;
        continue;
      }
      if (r_.continuation && kind == Kind::Single) {
        const qsizetype again = continuedAt(j + 1);
        if (again >= 0) {
          j = again + 1;
          continue;
        }
      }
      seg.end = j + 1;
      seg.closed = true;
      break;
    }
    out_.push_back(seg);
    return seg.end;
  }

  // Where a literal that ended just before i goes on: blanks holding a line break (and line
  // comments) and then a quote; -1 when it does not.
  qsizetype continuedAt(qsizetype i) const {
    while (i < n_ && (s_.at(i) == u' ' || s_.at(i) == u'\t' || s_.at(i) == u'\f')) ++i;
    if (i >= n_ || (s_.at(i) != u'\n' && s_.at(i) != u'\r')) return -1;
    while (i < n_) {
      const QChar ch = s_.at(i);
      if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f' || ch == u'\v') {
        ++i;
      } else if (ch == u'-' && at(i + 1) == u'-') {
        qsizetype k = i + 2;
        while (k < n_ && s_.at(k) != u'\n' && s_.at(k) != u'\r') ++k;
        if (k >= n_) return -1;
        i = k + 1;
      } else {
        break;
      }
    }
    return i < n_ && s_.at(i) == u'\'' ? i : -1;
  }

  // "$tag$" at i, or empty.
  QString dollarDelimiter(qsizetype i) const {
    qsizetype j = i + 1;
    if (j < n_ && (identStart(s_.at(j)))) {
      ++j;
      while (j < n_ && (identStart(s_.at(j)) || isDigit(s_.at(j)))) ++j;
    }
    if (j < n_ && s_.at(j) == u'$') return s_.mid(i, j - i + 1);
    return {};
  }

  qsizetype dollarQuoted(qsizetype i, const QString& tag) {
    Segment seg{Kind::Dollar, i, n_, false, false, false, tag};
    qsizetype j = i + tag.size();
    while (j < n_) {
      const qsizetype dollar = s_.indexOf(u'$', j);
      if (dollar < 0) break;
      const QString other = dollarDelimiter(dollar);
      if (other == tag) {
        seg.end = dollar + tag.size();
        seg.closed = true;
        break;
      }
      // A different delimiter is text; its last "$" may open the closing one.
      j = other.isEmpty() ? dollar + 1 : dollar + other.size() - 1;
    }
    out_.push_back(seg);
    return seg.end;
  }

  qsizetype qQuoted(qsizetype begin, qsizetype delimiter) {
    const QChar open = s_.at(delimiter);
    const QChar close = open == u'[' ? u']' : open == u'{' ? u'}' : open == u'<' ? u'>' : open == u'(' ? u')' : open;
    Segment seg{Kind::Single, begin, n_, false, false, false, {}};
    for (qsizetype j = delimiter + 1; j + 1 < n_; ++j) {
      if (s_.at(j) == close && s_.at(j + 1) == u'\'') {
        seg.end = j + 2;
        seg.closed = true;
        break;
      }
    }
    out_.push_back(seg);
    return seg.end;
  }

  qsizetype sqliteVariable(qsizetype i) const {
    qsizetype j = i + 1;
    int named = 0;
    while (j < n_) {
      const QChar ch = s_.at(j);
      if (identCont(ch)) {
        ++named;
        ++j;
      } else if (ch == u'(' && named > 0) {
        ++j;
        while (j < n_ && !s_.at(j).isSpace() && s_.at(j) != u')') ++j;
        if (j < n_ && s_.at(j) == u')') ++j;
        break;
      } else if (ch == u':' && at(j + 1) == u':') {
        j += 2;
      } else {
        break;
      }
    }
    return j;
  }

  qsizetype lineComment(qsizetype i) {
    Segment seg{Kind::LineComment, i, n_, false, false, false, {}};
    for (qsizetype j = i + 1; j < n_; ++j) {
      const QChar ch = s_.at(j);
      if (ch == u'\n' || (ch == u'\r' && r_.crEndsLineComment)) {
        seg.end = j + 1;
        seg.closed = true;
        break;
      }
    }
    out_.push_back(seg);
    return seg.end;
  }

  qsizetype blockComment(qsizetype i) {
    Segment seg{Kind::BlockComment, i, n_, false, false, false, {}};
    int depth = 0;
    qsizetype j = i + 2;
    while (j < n_) {
      const QChar ch = s_.at(j);
      if (ch == u'*' && at(j + 1) == u'/') {
        if (depth == 0) {
          seg.end = j + 2;
          seg.closed = true;
          break;
        }
        --depth;
        j += 2;
      } else if (r_.nestedComments && ch == u'/' && at(j + 1) == u'*') {
        ++depth;
        j += 2;
      } else {
        ++j;
      }
    }
    out_.push_back(seg);
    return seg.end;
  }

  const QString& s_;
  const Rules& r_;
  const qsizetype n_;
  std::vector<Segment> out_;
};

Rules sqliteRules() {
  Rules r;
  r.brackets = true;
  r.backticks = true;
  r.crEndsLineComment = false;
  r.sqliteVariables = true;
  return r;
}

Rules postgresRules(bool backslashes) {
  Rules r;
  r.backslashSingle = backslashes;
  r.postgresPrefixes = true;
  r.dollarQuotes = true;
  r.nestedComments = true;
  r.continuation = true;
  return r;
}

// Where the database is not known, a value is placed only where these all agree.
std::vector<Rules> unknownRules() {
  Rules standard;
  Rules mysql;
  mysql.backslashSingle = true;
  mysql.backslashDouble = true;
  mysql.backticks = true;
  mysql.hashComments = true;
  mysql.dashDashNeedsBlank = true;
  mysql.crEndsLineComment = false;
  mysql.executableComments = true;
  Rules mysqlAnsi = mysql;
  mysqlAnsi.backslashDouble = false;
  Rules transact;
  transact.brackets = true;
  transact.bracketDoubling = true;
  transact.nestedComments = true;
  Rules oracle;
  oracle.qQuotes = true;
  return {standard, sqliteRules(), postgresRules(false), postgresRules(true), mysql, mysqlAnsi, transact, oracle};
}

// The rules that place values, and the ones every placement is checked against.
std::vector<Rules> rulesFor(SqlDialect dialect) {
  switch (dialect) {
    case SqlDialect::SQLite: return {sqliteRules()};
    case SqlDialect::PostgreSql: return {postgresRules(false)};
    case SqlDialect::PostgreSqlBackslashes: return {postgresRules(true)};
    case SqlDialect::Unknown: break;
  }
  return unknownRules();
}

// ---- placing values ----

// Thrown inside the expansion when a value cannot be placed where it stands.
struct Refused {
  QString reason;
};

// Why a placeholder's value cannot be had.
struct Unresolved {
  QString reason;
};

bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

bool isPlainNumber(const QString& value) {
  if (value.isEmpty()) return false;
  bool seenPoint = false;
  bool digitBefore = false;
  bool digitAfter = false;
  for (const QChar c : value) {
    if (c >= u'0' && c <= u'9') {
      (seenPoint ? digitAfter : digitBefore) = true;
    } else if (c == u'.' && !seenPoint) {
      seenPoint = true;
    } else {
      return false;
    }
  }
  return digitBefore && (!seenPoint || digitAfter);
}

// The presentation named by fullName among the open ones, else the active one.
std::shared_ptr<office::Presentation> presentationNamed(const QString& fullName) {
  if (!gPowerPoint) throw Unresolved{QStringLiteral("no presentation is open")};
  const auto presentations = gPowerPoint->Presentations();
  for (std::int32_t i = 1; i <= presentations->Count(); ++i) {
    auto p = presentations->Item(i);
    if (p && p->FullName() == fullName) return p;
  }
  return gPowerPoint->ActivePresentation();
}

// One "##...##" placeholder of a query text, read the one way both its expansion and the list
// of connections it reads see it.
struct Placeholder {
  enum Kind { Filter, TextShape, Other } kind = Other;
  qsizetype partBegin = 0;  // after "##FILTER=" or "##TEXTSHAPE=", else after "##"
  qsizetype end = -1;       // after the closing "##"; -1 when there is none
};

Placeholder placeholderOpeningAt(const QString& text, qsizetype open) {
  const QStringView rest = QStringView(text).mid(open);
  Placeholder found;
  found.partBegin = open + 2;
  if (rest.startsWith(kFilter, Qt::CaseInsensitive)) {
    found.kind = Placeholder::Filter;
    found.partBegin = open + kFilter.size();
  } else if (rest.startsWith(kTextShape, Qt::CaseInsensitive)) {
    found.kind = Placeholder::TextShape;
    found.partBegin = open + kTextShape.size();
  }
  const qsizetype close = text.indexOf(kOpen, found.partBegin);
  if (close >= 0) found.end = close + 2;
  return found;
}

// "<connection>.<column>[.<anything>]" of a FILTER placeholder.
struct FilterReference {
  QString connection;
  QString column;
  bool named = false;  // it has the dot that names a column
};

FilterReference readFilter(const QString& part) {
  FilterReference reference;
  const qsizetype dot = part.indexOf(u'.');
  if (dot < 0) return reference;
  reference.named = true;
  reference.connection = part.left(dot);
  const qsizetype second = part.indexOf(u'.', dot + 1);
  reference.column = second < 0 ? part.mid(dot + 1) : part.mid(dot + 1, second - dot - 1);
  return reference;
}

// How a placed value must read in the statement.
enum class Placed { Number, Literal, Inside };

// Where a value went: [begin, end) in the statement and [standInBegin, standInEnd) in the same
// statement with a neutral stand-in for every value.
struct Span {
  qsizetype begin, end, standInBegin, standInEnd;
  Placed placed;
  QString name;
};

class Expander {
 public:
  Expander(const QString& text, const QString& fullName, const ConnectionCollection* connections,
           SqlDialect dialect)
      : text_(text), fullName_(fullName), connections_(connections), dialect_(dialect),
        rules_(rulesFor(dialect)) {}

  QString run() {
    collectKnownValues();
    int whereRewrites = 0;
    if (text_.contains(kFilter, Qt::CaseInsensitive)) ++whereRewrites;
    if (text_.contains(kTextShape, Qt::CaseInsensitive)) ++whereRewrites;

    const qsizetype n = text_.size();
    qsizetype i = 0;
    qsizetype rewriteEnd = -1;
    while (i < n) {
      const qsizetype open = text_.indexOf(kOpen, i);
      if (open < 0) {
        appendText(text_.mid(i));
        break;
      }
      appendText(text_.mid(i, open - i));
      i = open;
      if (!placeholderAt(i)) {
        // An opening mark without a partner: the rest stays as written.
        rewriteEnd = out_.size();
        appendText(text_.mid(i));
        break;
      }
    }
    verify();
    if (whereRewrites > 0) rewriteWhere(whereRewrites, rewriteEnd < 0 ? out_.size() : rewriteEnd);
    return out_;
  }

 private:
  void collectKnownValues() {
    known_.emplace_back(QStringLiteral("##ComputerName##"), GetComputerName());
    const qsizetype slash = std::max(fullName_.lastIndexOf(u'\\'), fullName_.lastIndexOf(u'/'));
    if (slash >= 0) {
      known_.emplace_back(QStringLiteral("##PresentationName##"), fullName_.mid(slash + 1).left(255));
      known_.emplace_back(QStringLiteral("##Path##"), fullName_.left(slash));
    }
    known_.emplace_back(QStringLiteral("##FullName##"), fullName_);
    if (fullName_.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive) ||
        fullName_.startsWith(QLatin1String("HTTPS://"), Qt::CaseInsensitive) ||
        fullName_.startsWith(QLatin1String("FTP://"), Qt::CaseInsensitive)) {
      const qsizetype q = fullName_.indexOf(u'?');
      QString query = (q >= 0 ? fullName_.mid(q + 1) : fullName_).left(4000);
      if (!query.endsWith(u'&')) query += u'&';
      for (const QString& piece : query.split(u'&')) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq <= 0) continue;
        const qsizetype next = piece.indexOf(u'=', eq + 1);
        const QString value = next < 0 ? piece.mid(eq + 1) : piece.mid(eq + 1, next - eq - 1);
        known_.emplace_back(kOpen + piece.left(eq) + kOpen, value);
      }
    }
  }

  // Handles the placeholder that opens at i; false when it has no closing mark.
  bool placeholderAt(qsizetype& i) {
    const QStringView rest = QStringView(text_).mid(i);
    for (const auto& [name, value] : known_) {
      if (rest.startsWith(name)) {
        place(value, name.mid(2, name.size() - 4));
        i += name.size();
        return true;
      }
    }
    const Placeholder found = placeholderOpeningAt(text_, i);
    if (found.end < 0) return false;
    const QString part = text_.mid(found.partBegin, found.end - 2 - found.partBegin);
    const QString name = text_.mid(i + 2, found.end - 2 - (i + 2));
    switch (found.kind) {
      case Placeholder::Filter:
        place(resolved(name, [&] { return filterValue(part); }), name);
        break;
      case Placeholder::TextShape:
        place(resolved(name, [&] { return textShapeValue(part); }), name);
        break;
      case Placeholder::Other:
        place(QStringLiteral("0"), name);
        break;
    }
    i = found.end;
    return true;
  }

  // A placeholder whose value cannot be had is not sent to the database as written, where it
  // would fail as a syntax error that names neither it nor the connection.
  template <class Value>
  QString resolved(const QString& name, Value&& value) const {
    QString why;
    try {
      return value();
    } catch (const Unresolved& u) {
      why = u.reason;
    } catch (const AppError& e) {
      why = e.description();
    } catch (const std::exception& e) {
      why = QString::fromLocal8Bit(e.what());
    }
    while (why.endsWith(u'.')) why.chop(1);
    throw Refused{why.isEmpty() ? QStringLiteral("The placeholder ##%1## cannot be resolved.").arg(name)
                                : QStringLiteral("The placeholder ##%1## cannot be resolved: %2.").arg(name, why)};
  }

  QString filterValue(const QString& part) const {
    const FilterReference reference = readFilter(part);
    if (!reference.named) throw Unresolved{QStringLiteral("it names no column (\"<connection>.<column>\")")};
    QString value = QStringLiteral("0");
    if (connections_ == nullptr) return value;
    for (const auto& entry : *connections_) {
      if (!entry.item) continue;
      if (!SameConnectionName(entry.item->ConnectionDescription(), reference.connection)) continue;
      value = entry.item->GetFilterValue(reference.column);
      if (value.isEmpty()) value = QStringLiteral("0");
      break;
    }
    return value;
  }

  QString textShapeValue(const QString& part) {
    const qsizetype dot = part.indexOf(u'.');
    const QString name = (dot < 0 ? part : part.left(dot)).toUpper();
    if (name.isEmpty()) throw Unresolved{QStringLiteral("it names no shape")};
    if (const auto it = shapeTexts_.constFind(name); it != shapeTexts_.constEnd()) return *it;
    QString value = QStringLiteral("0");
    const auto slides = presentationNamed(fullName_)->Slides();
    for (std::int32_t s = 1; s <= slides->Count(); ++s) {
      const auto shapes = slides->Item(s)->Shapes();
      for (std::int32_t k = 1; k <= shapes->Count(); ++k) {
        const auto shape = shapes->Item(k);
        if (shape->Name().toUpper() != name) continue;
        if (shape->HasTextFrame() == 0) throw Unresolved{QStringLiteral("the shape %1 holds no text").arg(shape->Name())};
        value = shape->TextFrame()->TextRange()->Text();
      }
    }
    shapeTexts_.insert(name, value);
    return value;
  }

  // Statement text from the query itself goes into both versions.
  void appendText(const QString& text) {
    if (text.isEmpty()) return;
    if (literalJustPlaced_ && text.front() == u'\'') appendBoth(QStringLiteral(" "));
    literalJustPlaced_ = false;
    appendBoth(text);
  }

  void appendBoth(const QString& text) {
    out_ += text;
    standIn_ += text;
  }

  // Where the next value stands: the open quote or comment at the end of the statement so
  // far, read with the values replaced by stand-ins so that no value decides it.
  Segment contextHere() const {
    const std::vector<Segment> segments = Lexer(standIn_, rules_.front()).run();
    if (!segments.empty() && !segments.back().closed) return segments.back();
    return {};
  }

  [[noreturn]] void refuse(const QString& name, const QString& why) const {
    throw Refused{QStringLiteral("The value of the placeholder ##%1## %2").arg(name, why)};
  }

  // Writes a value where the placeholder stood, so that it reads as one value there.
  void place(const QString& value, const QString& name) {
    // SQLite stops reading a statement at a zero character and would drop the rest.
    if (value.contains(QChar(u'\0')))
      refuse(name, QStringLiteral("holds a zero character, which no statement may hold."));
    const Segment context = contextHere();
    const bool unknown = dialect_ == SqlDialect::Unknown;
    auto refuseMark = [&](const char* where, const char* mark) {
      refuse(name, QStringLiteral("holds \"%1\" or \";\" and cannot stand inside %2.")
                       .arg(QLatin1String(mark), QLatin1String(where)));
    };
    auto refuseBackslash = [&] {
      if (unknown && value.contains(u'\\'))
        refuse(name, QStringLiteral("holds a backslash, which this database may read as an escape, so it "
                                    "cannot stand in its statement."));
    };
    QString placed = value;
    QString standIn = QStringLiteral(" ");
    Placed how = Placed::Inside;
    literalJustPlaced_ = false;
    switch (context.kind) {
      case Kind::Code: {
        if (isPlainNumber(value)) {
          how = Placed::Number;
          standIn = QStringLiteral("0");
          break;
        }
        refuseBackslash();
        // Apart from a neighbouring literal or a prefix letter, so the two never read as one.
        if (!out_.isEmpty() && (out_.back() == u'\'' || out_.back() == u'&' || isIdentifierChar(out_.back())))
          appendBoth(QStringLiteral(" "));
        placed.replace(QStringLiteral("'"), QStringLiteral("''"));
        if (rules_.front().backslashSingle) placed.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        placed = QLatin1Char('\'') + placed + QLatin1Char('\'');
        standIn = QStringLiteral("''");
        how = Placed::Literal;
        literalJustPlaced_ = true;
        break;
      }
      case Kind::Single:
        refuseBackslash();
        if (context.doubling) placed.replace(QStringLiteral("'"), QStringLiteral("''"));
        if (context.backslash) placed.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        break;
      case Kind::Dollar:
        // Nothing escapes inside; a value that would close the quote is refused below.
        break;
      case Kind::Double:
        if (value.contains(u'"') || value.contains(u';')) refuseMark("\"...\"", "\"");
        refuseBackslash();
        break;
      case Kind::Bracket:
        if (value.contains(u']') || value.contains(u';')) refuseMark("[...]", "]");
        break;
      case Kind::Backtick:
        if (value.contains(u'`') || value.contains(u';')) refuseMark("`...`", "`");
        break;
      case Kind::LineComment:
        placed.replace(u'\r', u' ').replace(u'\n', u' ');
        break;
      case Kind::BlockComment:
        placed.replace(QStringLiteral("*/"), QStringLiteral("* /")).replace(QStringLiteral("/*"), QStringLiteral("/ *"));
        break;
    }
    if (how == Placed::Inside && isPlainNumber(value)) {
      // Digits end nothing and open nothing wherever they stand.
      how = Placed::Number;
      standIn = QStringLiteral("0");
    }
    spans_.push_back({out_.size(), out_.size() + placed.size(), standIn_.size(), standIn_.size() + standIn.size(),
                      how, name});
    out_ += placed;
    standIn_ += standIn;
  }

  // A position of the statement in the stand-in version; -1 inside a value.
  qsizetype standInPosition(qsizetype p) const {
    qsizetype shift = 0;
    for (const Span& v : spans_) {
      if (p <= v.begin) break;
      if (p < v.end) return -1;
      shift += (v.standInEnd - v.standInBegin) - (v.end - v.begin);
    }
    return p + shift;
  }

  // Every value, read by every set of rules that applies, leaves the statement's quotes and
  // comments where the stand-ins leave them, and stays inside the literal, name or comment
  // it was put in (a literal standing alone is exactly one literal).
  void verify() const {
    if (spans_.empty()) return;
    for (const Rules& rules : rules_) {
      const std::vector<Segment> got = Lexer(out_, rules).run();
      const std::vector<Segment> want = Lexer(standIn_, rules).run();
      std::size_t k = 0;
      while (k < got.size() && k < want.size() && got[k].kind == want[k].kind && got[k].closed == want[k].closed &&
             standInPosition(got[k].begin) == want[k].begin && standInPosition(got[k].end) == want[k].end)
        ++k;
      if (k < got.size() || k < want.size()) {
        // The first value at or after the first difference caused it.
        const qsizetype from = k < got.size() ? got[k].begin : out_.size();
        const Span* culprit = &spans_.back();
        for (const Span& v : spans_) {
          if (v.end >= from) {
            culprit = &v;
            break;
          }
        }
        refuseChange(culprit->name);
      }
      for (const Span& v : spans_) {
        if (v.placed == Placed::Number) continue;
        const bool fits = std::any_of(got.begin(), got.end(), [&](const Segment& g) {
          if (v.placed == Placed::Literal)
            return g.kind == Kind::Single && g.closed && g.begin == v.begin && g.end == v.end;
          return g.kind != Kind::Code && g.begin < v.begin && (v.end < g.end || (v.end == g.end && !g.closed));
        });
        if (!fits) refuseChange(v.name);
      }
    }
  }

  [[noreturn]] void refuseChange(const QString& name) const {
    refuse(name, QStringLiteral("would change the statement where it stands (it would end the literal, name "
                                "or comment around it, or begin one), so it is not placed."));
  }

  // Each "WHERE " outside quotes and comments, before end, gains the "(1=1) AND " terms.
  void rewriteWhere(int count, qsizetype end) {
    const std::vector<Segment> segments = Lexer(out_, rules_.front()).run();
    auto inCode = [&](qsizetype p) {
      for (const Segment& g : segments)
        if (p >= g.begin && p < g.end) return false;
      return true;
    };
    auto afterValue = [&](qsizetype p) {
      for (const Span& v : spans_)
        if (v.end == p) return true;
      return false;
    };
    QString result;
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 6 <= end; ++i) {
      if (QStringView(out_).mid(i, 6).compare(QLatin1String("WHERE "), Qt::CaseInsensitive) != 0) continue;
      if (i > 0 && isIdentifierChar(out_.at(i - 1)) && !afterValue(i)) continue;
      if (!inCode(i)) continue;
      result += QStringView(out_).mid(copied, i - copied);
      result += QString(count, u' ') + out_.mid(i, 6);
      for (int k = 0; k < count; ++k) result += QStringLiteral("(1=1) AND ");
      copied = i + 6;
      i += 5;
    }
    result += QStringView(out_).mid(copied);
    out_ = result;
  }

  const QString& text_;
  const QString& fullName_;
  const ConnectionCollection* connections_;
  const SqlDialect dialect_;
  const std::vector<Rules> rules_;

  std::vector<std::pair<QString, QString>> known_;
  QHash<QString, QString> shapeTexts_;
  std::vector<Span> spans_;
  bool literalJustPlaced_ = false;
  QString out_;
  QString standIn_;
};

}  // namespace

QString ExpandPlaceholders(const QString& text, const QString& fullName, bool /*leftoverFlag*/,
                           const ConnectionCollection* connections, data::SqlDialect dialect,
                           QString* refusal) {
  if (refusal) refusal->clear();
  if (!text.contains(QLatin1String("##"))) return text;
  try {
    Expander expander(text, fullName, connections, dialect);
    return expander.run();
  } catch (const Refused& r) {
    modDebug::WriteLog(3, QStringLiteral("modGlobalFunctions"),
                       QStringLiteral("ExpandPlaceholders refused: ") + r.reason);
    if (refusal) *refusal = r.reason;
  } catch (...) {
  }
  return text;
}

bool SameConnectionName(const QString& a, const QString& b) { return a.toUpper() == b.toUpper(); }

QStringList FilterConnectionNames(const QString& text) {
  QStringList names;
  for (qsizetype at = text.indexOf(kOpen); at >= 0; at = text.indexOf(kOpen, at)) {
    const Placeholder found = placeholderOpeningAt(text, at);
    if (found.end < 0) break;
    if (found.kind == Placeholder::Filter) {
      const FilterReference reference = readFilter(text.mid(found.partBegin, found.end - 2 - found.partBegin));
      if (reference.named) names << reference.connection;
    }
    at = found.end;
  }
  return names;
}

}  // namespace korrin::modGlobalFunctions
