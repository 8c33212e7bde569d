// Expanding the placeholders of connection queries, quoting every value by where it stands.
#include "connections/QueryPlaceholders.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/SystemUtilities.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "platform/office/Application.h"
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

#include <optional>
#include <utility>
#include <vector>

namespace korrin::modGlobalFunctions {
namespace {

const QString kOpen = QStringLiteral("##");
const QString kFilter = QStringLiteral("##FILTER=");
const QString kTextShape = QStringLiteral("##TEXTSHAPE=");

// Where a placeholder stands in the statement.
enum class Context { Code, SingleQuoted, DoubleQuoted, Bracketed, Backticked, LineComment, BlockComment };

// Thrown inside the expansion when a value cannot be placed where it stands.
struct Refused {
  QString reason;
};

// Any other failure ends the expansion with the text unchanged.
struct ExpansionFailed {};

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

QString quotedLiteral(QString value) {
  value.replace(QStringLiteral("'"), QStringLiteral("''"));
  return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The presentation named by fullName among the open ones, else the active one.
std::shared_ptr<office::Presentation> presentationNamed(const QString& fullName) {
  if (!gPowerPoint) throw ExpansionFailed{};
  const auto presentations = gPowerPoint->Presentations();
  for (std::int32_t i = 1; i <= presentations->Count(); ++i) {
    auto p = presentations->Item(i);
    if (p && p->FullName() == fullName) return p;
  }
  return gPowerPoint->ActivePresentation();
}

class Expander {
 public:
  Expander(const QString& text, const QString& fullName, const ConnectionCollection* connections)
      : text_(text), fullName_(fullName), connections_(connections) {}

  QString run() {
    collectKnownValues();
    if (text_.contains(kFilter, Qt::CaseInsensitive)) ++whereRewrites_;
    if (text_.contains(kTextShape, Qt::CaseInsensitive)) ++whereRewrites_;

    const qsizetype n = text_.size();
    qsizetype i = 0;
    while (i < n) {
      if (text_.at(i) == u'#' && i + 1 < n && text_.at(i + 1) == u'#') {
        if (!placeholderAt(i)) {
          // An opening mark without a partner: the rest stays as written.
          lex(i, n);
          break;
        }
        continue;
      }
      if (whereRewrites_ > 0 && context_ == Context::Code && isWhereAt(i)) {
        out_ += QString(whereRewrites_, u' ') + text_.mid(i, 6);
        for (int k = 0; k < whereRewrites_; ++k) out_ += QStringLiteral("(1=1) AND ");
        i += 6;
        continue;
      }
      i = lexOne(i);
    }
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

  bool isWhereAt(qsizetype i) const {
    if (i + 6 > text_.size()) return false;
    if (QStringView(text_).mid(i, 6).compare(QLatin1String("WHERE "), Qt::CaseInsensitive) != 0)
      return false;
    return i == 0 || !isIdentifierChar(text_.at(i - 1));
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
    if (rest.startsWith(kFilter, Qt::CaseInsensitive)) {
      const qsizetype close = text_.indexOf(kOpen, i + kFilter.size());
      if (close < 0) return false;
      const QString part = text_.mid(i + kFilter.size(), close - i - kFilter.size());
      place(filterValue(part), QStringLiteral("FILTER=") + part);
      i = close + 2;
      return true;
    }
    if (rest.startsWith(kTextShape, Qt::CaseInsensitive)) {
      const qsizetype close = text_.indexOf(kOpen, i + kTextShape.size());
      if (close < 0) return false;
      const QString part = text_.mid(i + kTextShape.size(), close - i - kTextShape.size());
      place(textShapeValue(part), QStringLiteral("TEXTSHAPE=") + part);
      i = close + 2;
      return true;
    }
    const qsizetype close = text_.indexOf(kOpen, i + 2);
    if (close < 0) return false;
    const QString name = text_.mid(i + 2, close - i - 2);
    place(QStringLiteral("0"), name);
    i = close + 2;
    return true;
  }

  QString filterValue(const QString& part) const {
    const qsizetype dot = part.indexOf(u'.');
    if (dot < 0) throw ExpansionFailed{};
    const QString description = part.left(dot);
    const qsizetype second = part.indexOf(u'.', dot + 1);
    const QString column = second < 0 ? part.mid(dot + 1) : part.mid(dot + 1, second - dot - 1);
    QString value = QStringLiteral("0");
    if (connections_ == nullptr) return value;
    for (const auto& entry : *connections_) {
      if (!entry.item) continue;
      if (entry.item->ConnectionDescription().toUpper() != description.toUpper()) continue;
      value = entry.item->GetFilterValue(column);
      if (value.isEmpty()) value = QStringLiteral("0");
      break;
    }
    return value;
  }

  QString textShapeValue(const QString& part) {
    const qsizetype dot = part.indexOf(u'.');
    const QString name = (dot < 0 ? part : part.left(dot)).toUpper();
    if (name.isEmpty()) throw ExpansionFailed{};
    if (const auto it = shapeTexts_.constFind(name); it != shapeTexts_.constEnd()) return *it;
    QString value = QStringLiteral("0");
    const auto slides = presentationNamed(fullName_)->Slides();
    for (std::int32_t s = 1; s <= slides->Count(); ++s) {
      const auto shapes = slides->Item(s)->Shapes();
      for (std::int32_t k = 1; k <= shapes->Count(); ++k) {
        const auto shape = shapes->Item(k);
        if (shape->Name().toUpper() != name) continue;
        if (shape->HasTextFrame() == 0) throw ExpansionFailed{};
        value = shape->TextFrame()->TextRange()->Text();
      }
    }
    shapeTexts_.insert(name, value);
    return value;
  }

  // Writes a value where the placeholder stood, so that it reads as one value there.
  void place(const QString& value, const QString& name) {
    auto refuse = [&](const char* where, const char* mark) {
      throw Refused{QStringLiteral("The value of the placeholder ##%1## holds \"%2\" or \";\" and "
                                   "cannot stand inside %3.")
                        .arg(name, QLatin1String(mark), QLatin1String(where))};
    };
    switch (context_) {
      case Context::Code: {
        if (isPlainNumber(value)) {
          out_ += value;
          break;
        }
        // Apart from a neighbouring literal, so the two never read as one.
        if (out_.endsWith(u'\'')) out_ += u' ';
        out_ += quotedLiteral(value);
        break;
      }
      case Context::SingleQuoted: {
        QString v = value;
        out_ += v.replace(QStringLiteral("'"), QStringLiteral("''"));
        break;
      }
      case Context::DoubleQuoted:
        if (value.contains(u'"') || value.contains(u';')) refuse("\"...\"", "\"");
        out_ += value;
        break;
      case Context::Bracketed:
        if (value.contains(u']') || value.contains(u';')) refuse("[...]", "]");
        out_ += value;
        break;
      case Context::Backticked:
        if (value.contains(u'`') || value.contains(u';')) refuse("`...`", "`");
        out_ += value;
        break;
      case Context::LineComment: {
        QString v = value;
        v.replace(u'\r', u' ').replace(u'\n', u' ');
        out_ += v;
        break;
      }
      case Context::BlockComment: {
        QString v = value;
        out_ += v.replace(QStringLiteral("*/"), QStringLiteral("* /"));
        break;
      }
    }
    pendingLiteralEnd_ = context_ == Context::Code && !isPlainNumber(value);
  }

  void lex(qsizetype from, qsizetype to) {
    qsizetype i = from;
    while (i < to) i = lexOne(i);
  }

  // Copies the character(s) at i to the result and follows the quoting; the next position.
  qsizetype lexOne(qsizetype i) {
    const qsizetype n = text_.size();
    const QChar c = text_.at(i);
    const QChar next = i + 1 < n ? text_.at(i + 1) : QChar();
    if (pendingLiteralEnd_) {
      // A literal just written stays apart from a quote that follows it.
      if (c == u'\'') out_ += u' ';
      pendingLiteralEnd_ = false;
    }
    auto take = [&](int count) {
      out_ += text_.mid(i, count);
      return i + count;
    };
    switch (context_) {
      case Context::Code:
        if (c == u'\'') context_ = Context::SingleQuoted;
        else if (c == u'"') context_ = Context::DoubleQuoted;
        else if (c == u'[') context_ = Context::Bracketed;
        else if (c == u'`') context_ = Context::Backticked;
        else if (c == u'-' && next == u'-') {
          context_ = Context::LineComment;
          return take(2);
        } else if (c == u'/' && next == u'*') {
          context_ = Context::BlockComment;
          return take(2);
        }
        return take(1);
      case Context::SingleQuoted:
        return closeOrEscape(i, u'\'', next, take);
      case Context::DoubleQuoted:
        return closeOrEscape(i, u'"', next, take);
      case Context::Bracketed:
        return closeOrEscape(i, u']', next, take);
      case Context::Backticked:
        return closeOrEscape(i, u'`', next, take);
      case Context::LineComment:
        if (c == u'\n' || c == u'\r') context_ = Context::Code;
        return take(1);
      case Context::BlockComment:
        if (c == u'*' && next == u'/') {
          context_ = Context::Code;
          return take(2);
        }
        return take(1);
    }
    return take(1);
  }

  template <class Take>
  qsizetype closeOrEscape(qsizetype i, QChar mark, QChar next, Take& take) {
    if (text_.at(i) != mark) return take(1);
    if (next == mark) return take(2);  // the doubled mark stands for itself
    context_ = Context::Code;
    return take(1);
  }

  const QString& text_;
  const QString& fullName_;
  const ConnectionCollection* connections_;

  std::vector<std::pair<QString, QString>> known_;
  QHash<QString, QString> shapeTexts_;
  int whereRewrites_ = 0;
  Context context_ = Context::Code;
  bool pendingLiteralEnd_ = false;
  QString out_;
};

}  // namespace

QString ExpandPlaceholders(const QString& text, const QString& fullName, bool /*leftoverFlag*/,
                           const ConnectionCollection* connections, QString* refusal) {
  if (refusal) refusal->clear();
  if (!text.contains(QLatin1String("##"))) return text;
  try {
    Expander expander(text, fullName, connections);
    return expander.run();
  } catch (const Refused& r) {
    modDebug::WriteLog(3, QStringLiteral("modGlobalFunctions"),
                       QStringLiteral("ExpandPlaceholders refused: ") + r.reason);
    if (refusal) *refusal = r.reason;
  } catch (...) {
  }
  return text;
}

}  // namespace korrin::modGlobalFunctions
