// Reading and writing .reg export text for one registry root.
#include "platform/registry/Hive.h"

#include "platform/AppError.h"

#include <QList>
#include <QtEndian>

#include <algorithm>

namespace korrin::reg {

namespace {

// Holds one registry root as a tree in memory, read from .reg text and written back as such.
// parse() decodes the bytes and feeds them line by line to parseLines, which skips and counts what
// it cannot read; serialize() walks the tree and writes UTF-8. Keys are numbers into keys_, with 0
// for the root: sibling links give the subkeys of a key, while an open-addressing table finds one
// by parent and name. Names lie end to end in names_, and values sit in lists that keys refer to
// by index. Key and value names compare without regard to case.
const QString kSource = QStringLiteral("Registry");
const QLatin1String kHeader("Windows Registry Editor Version 5.00");
const QLatin1String kOldHeader("REGEDIT4");
constexpr int kWrapColumn = 77;  // hex lists wrap like regedit's, below 80 columns

QString decodeUtf16(const QByteArray& bytes, qsizetype offset, bool littleEndian) {
  // Counts whole units after the byte order mark; an odd last byte is dropped. Seven bytes with
  // offset 2 give (7 - 2) / 2 = 2 characters.
  const qsizetype count = (bytes.size() - offset) / 2;
  QString text(count, Qt::Uninitialized);
  const char* in = bytes.constData() + offset;
  for (qsizetype i = 0; i < count; ++i) {
    text[i] = QChar(littleEndian ? qFromLittleEndian<quint16>(in + i * 2)
                                 : qFromBigEndian<quint16>(in + i * 2));
  }
  // An unpaired surrogate reads as the replacement character, as broken UTF-8 does: the UTF-8
  // the hive is written in could not carry it, and a name would change on the next write.
  for (qsizetype i = 0; i < count; ++i) {
    if (text[i].isHighSurrogate() && i + 1 < count && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (text[i].isSurrogate()) {
      text[i] = QChar(QChar::ReplacementCharacter);
    }
  }
  return text;
}

// The byte order mark picks the encoding and is not passed on, as it would otherwise stick to the
// first line and hide the header. Without a mark the bytes are read as UTF-8, which is how
// serialize() writes them.
QString decode(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) return decodeUtf16(bytes, 2, true);
  if (bytes.startsWith("\xFE\xFF")) return decodeUtf16(bytes, 2, false);
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  return QString::fromUtf8(bytes);
}

int hexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// 1 to 8 hex digits, nothing else.
std::optional<std::uint32_t> parseHexNumber(QStringView digits) {
  // Eight digits are 32 bits, so the sum below cannot overflow.
  if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
  std::uint32_t number = 0;
  for (QChar c : digits) {
    const int v = hexValue(c);
    if (v < 0) return std::nullopt;
    number = number * 16 + static_cast<std::uint32_t>(v);
  }
  return number;
}

// Comma-separated bytes of one or two hex digits; a trailing comma is tolerated.
std::optional<QByteArray> parseHexList(QStringView list) {
  QByteArray bytes;
  list = list.trimmed();
  if (list.isEmpty()) return bytes;
  const auto tokens = list.split(u',');
  bytes.reserve(tokens.size());
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    const QStringView token = tokens[i].trimmed();
    // "01,02," splits into "01", "02" and an empty last token, which ends the list here. An empty
    // token elsewhere, as in "01,,02" or a lone ",", makes the whole list unreadable.
    if (token.isEmpty() && i == tokens.size() - 1 && i > 0) break;
    if (token.isEmpty() || token.size() > 2) return std::nullopt;
    const auto v = parseHexNumber(token);
    if (!v) return std::nullopt;
    bytes.append(static_cast<char>(*v));
  }
  return bytes;
}

// A quoted string at line[pos] == '"'. Only \\ and \" are escapes; any other backslash is
// kept as it stands, as regedit does. Returns the index after the closing quote.
std::optional<qsizetype> readQuoted(QStringView line, qsizetype pos, QString& out) {
  // Starts after pos without looking at the character there; the callers have already seen the
  // quote. On nullopt, out holds whatever was read up to the end of the line.
  out.clear();
  for (qsizetype i = pos + 1; i < line.size(); ++i) {
    const QChar c = line[i];
    // Steps over the backslash and takes the next character as it is, so an escaped quote does not
    // end the string. The text C:\\a\b reads as C:\a\b: the pair becomes one backslash, while the
    // one before b stays.
    if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'\\' || line[i + 1] == u'"')) {
      out.append(line[++i]);
    } else if (c == u'"') {
      return i + 1;
    } else {
      out.append(c);
    }
  }
  return std::nullopt;
}

QString quote(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out.append(u'"');
  for (QChar c : text) {
    if (c == u'\\' || c == u'"') out.append(u'\\');
    out.append(c);
  }
  out.append(u'"');
  return out;
}

struct ParsedValue {
  QString name;
  bool remove = false;
  Value value;
};

// Splits a joined line into name, "=" and data, and picks the type from how the data starts. The
// name stays empty for "@", the default value. Nullopt means the line as a whole is unreadable;
// the caller then leaves the hive as it was.
std::optional<ParsedValue> parseValueLine(QStringView line) {
  ParsedValue parsed;
  qsizetype pos = 0;
  if (line.startsWith(u'@')) {
    pos = 1;
  } else {
    const auto end = readQuoted(line, 0, parsed.name);
    if (!end) return std::nullopt;
    pos = *end;
  }
  QStringView rest = line.mid(pos).trimmed();
  if (!rest.startsWith(u'=')) return std::nullopt;
  rest = rest.mid(1).trimmed();

  if (rest == u"-") {
    parsed.remove = true;
    return parsed;
  }
  if (rest.startsWith(u'"')) {
    QString text;
    const auto end = readQuoted(rest, 0, text);
    // Text after the closing quote makes the line unreadable rather than being dropped.
    if (!end || !rest.mid(*end).trimmed().isEmpty()) return std::nullopt;
    parsed.value = Value::string(text);
    return parsed;
  }
  if (rest.startsWith(u"dword:", Qt::CaseInsensitive)) {
    const auto number = parseHexNumber(rest.mid(6).trimmed());
    if (!number) return std::nullopt;
    parsed.value = Value::dword(*number);
    return parsed;
  }
  if (rest.startsWith(u"hex", Qt::CaseInsensitive)) {
    // Plain "hex:" means REG_BINARY, and a number in parentheses, itself hex, replaces that type.
    // So "hex(2):41,00" gives type 2 with the bytes 41 00, and "hex(b):" gives type 11. An empty
    // list is accepted and gives a value without data.
    std::uint32_t type = REG_BINARY;
    qsizetype p = 3;
    if (p < rest.size() && rest[p] == u'(') {
      const qsizetype close = rest.indexOf(u')', p);
      if (close < 0) return std::nullopt;
      const auto number = parseHexNumber(rest.mid(p + 1, close - p - 1));
      if (!number) return std::nullopt;
      type = *number;
      p = close + 1;
    }
    if (p >= rest.size() || rest[p] != u':') return std::nullopt;
    const auto bytes = parseHexList(rest.mid(p + 1));
    if (!bytes) return std::nullopt;
    parsed.value = Value(type, *bytes);
    return parsed;
  }
  return std::nullopt;
}

// A line that carries on a wrapped hex list: hex digits, commas and blanks, maybe a final "\".
bool isHexContinuation(QStringView line) {
  // The reader has trimmed the indent, so a real continuation starts with a digit. Key lines,
  // value lines and comments start with "[", a quote, "@" or ";" and are told apart by this first
  // character.
  if (line.isEmpty() || hexValue(line.front()) < 0) return false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (hexValue(c) >= 0 || c == u',' || c.isSpace()) continue;
    if (c == u'\\' && i == line.size() - 1) continue;
    return false;
  }
  return true;
}

bool matchesRoot(QStringView name, Root root) {
  if (root == Root::LocalMachine) {
    return name.compare(u"HKEY_LOCAL_MACHINE", Qt::CaseInsensitive) == 0 ||
           name.compare(u"HKLM", Qt::CaseInsensitive) == 0;
  }
  return name.compare(u"HKEY_CURRENT_USER", Qt::CaseInsensitive) == 0 ||
         name.compare(u"HKCU", Qt::CaseInsensitive) == 0;
}

// A REG_SZ can be written in quotes when it is terminated and holds no NUL, no line break and
// no unpaired surrogate (which UTF-8 could not carry); otherwise it goes out as hex(1).
bool fitsQuotedForm(const Value& value, QString& text) {
  if (value.type() != REG_SZ) return false;
  const QByteArray& d = value.data();
  // REG_SZ data is UTF-16, so the terminator is two zero bytes and the length is even. Data that
  // lacks either goes out as hex, because the quoted form could not give back the same bytes.
  if (d.size() < 2 || d.size() % 2 != 0 || d.at(d.size() - 1) != 0 || d.at(d.size() - 2) != 0) {
    return false;
  }
  text = value.text();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() == 0 || c == u'\r' || c == u'\n') return false;
    if (c.isHighSurrogate()) {
      if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate()) return false;
      ++i;
    } else if (c.isLowSurrogate()) {
      return false;
    }
  }
  return true;
}

void appendHexList(QString& line, const QByteArray& bytes) {
  static const char digits[] = "0123456789abcdef";
  // Starts at the current length, so that the name and the "hex:" prefix count towards the width.
  qsizetype column = line.size();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes.at(i));
    // A byte takes two digits plus a comma, except the last. After the 8 characters of "a"=hex:
    // the first line holds 23 bytes (8 + 23 * 3 = 77); a 24th would pass 77 and moves to the next
    // line, where counting restarts at 2 for the indent.
    const qsizetype width = (i + 1 < bytes.size()) ? 3 : 2;
    if (i > 0 && column + width > kWrapColumn) {
      line.append(QLatin1String("\\\n  "));
      column = 2;
    }
    line.append(QLatin1Char(digits[b >> 4]));
    line.append(QLatin1Char(digits[b & 0xF]));
    if (i + 1 < bytes.size()) line.append(u',');
    column += width;
  }
}

// Picks the most readable form that keeps the data intact: quotes, then dword, then hex. A
// REG_DWORD without a usable number falls through to hex(4), so its bytes survive unchanged. The
// number 26 is written as dword:0000001a.
QString formatValue(const QString& name, const Value& value) {
  QString line = name.isEmpty() ? QStringLiteral("@") : quote(name);
  line.append(u'=');
  QString text;
  if (fitsQuotedForm(value, text)) {
    line.append(quote(text));
  } else if (value.type() == REG_DWORD && value.dwordValue()) {
    line.append(QStringLiteral("dword:%1").arg(*value.dwordValue(), 8, 16, QLatin1Char('0')));
  } else {
    if (value.type() == REG_BINARY) {
      line.append(QLatin1String("hex:"));
    } else {
      line.append(QStringLiteral("hex(%1):").arg(value.type(), 0, 16));
    }
    appendHexList(line, value.data());
  }
  return line;
}

// Also an unpaired surrogate, which the UTF-8 of the text form cannot carry.
bool holdsLineBreakOrNul(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() == 0 || c == u'\r' || c == u'\n') return true;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      return true;
    }
  }
  return false;
}

// The names along a key path, empty ones dropped. False when the path lies beyond the limits;
// the split stops there, so a hostile path costs no more than its length.
bool splitKeyPath(QStringView path, std::vector<QStringView>& parts) {
  parts.clear();
  qsizetype start = 0;
  // Runs one step past the end so that the last name is closed like the others. "A\\B\" with its
  // doubled and trailing separators gives A and B; an empty path gives no parts and stands for the
  // root. The parts are views into path, which has to outlive them.
  for (qsizetype i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != u'\\') continue;
    const qsizetype length = i - start;
    if (length > kMaxKeyNameLength) return false;
    if (length > 0) {
      if (parts.size() == static_cast<std::size_t>(kMaxKeyDepth)) return false;
      parts.push_back(path.mid(start, length));
    }
    start = i + 1;
  }
  return true;
}

}  // namespace

QString rootName(Root root) {
  return root == Root::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                    : QStringLiteral("HKEY_CURRENT_USER");
}

// Drops leading, trailing and doubled separators, so "\A\\B\" becomes "A\B". Case is kept and the
// depth and length limits are not applied.
QString normalizeKeyPath(const QString& keyPath) {
  QString result;
  result.reserve(keyPath.size());
  for (const QStringView part : QStringView(keyPath).split(u'\\', Qt::SkipEmptyParts)) {
    if (!result.isEmpty()) result.append(u'\\');
    result.append(part);
  }
  return result;
}

Hive Hive::parse(Root root, const QByteArray& bytes) {
  Hive hive(root);
  // The decoded text is a temporary that lives until parseLines returns. That is enough, because
  // ensureKey copies names into names_ instead of keeping views.
  hive.parseLines(decode(bytes));
  return hive;
}

namespace {

// Lines of the text one at a time, trimmed; CR, LF and CR LF each end one.
class LineReader {
 public:
  // Keeps only a view, so the text has to outlive the reader and the lines it hands out.
  explicit LineReader(const QString& text) : all_(text) {}
  bool atEnd() const { return done_; }
  int number() const { return number_; }
  QStringView next() {
    const qsizetype start = pos_;
    qsizetype i = pos_;
    while (i < all_.size() && all_[i] != u'\n' && all_[i] != u'\r') ++i;
    const QStringView line = all_.mid(start, i - start).trimmed();
    // Reaching the end of the text sets done_ with the line being returned, so atEnd() turns true
    // only after the last line was handed out. A text that ends in a line break therefore yields
    // one more, empty line.
    if (i == all_.size()) {
      done_ = true;
    } else {
      if (all_[i] == u'\r' && i + 1 < all_.size() && all_[i + 1] == u'\n') ++i;
      pos_ = i + 1;
    }
    ++number_;
    return line;
  }
  // Where to come back to when a line read ahead is not wanted.
  struct Mark {
    qsizetype pos;
    int number;
    bool done;
  };
  // done_ is part of the mark: if the line read ahead was the last one, going back must clear it
  // again or that line would be lost.
  Mark mark() const { return {pos_, number_, done_}; }
  void reset(const Mark& m) {
    pos_ = m.pos;
    number_ = m.number;
    done_ = m.done;
  }

 private:
  QStringView all_;
  qsizetype pos_ = 0;
  int number_ = 0;
  bool done_ = false;
};

}  // namespace

void Hive::parseLines(const QString& text) {
  // The key that value lines go to. It is kNoKey before the first key line and after one that is
  // skipped or removes a key; values met then are counted as skipped.
  std::uint32_t current = kNoKey;
  std::vector<QStringView> parts;
  LineReader reader(text);
  while (!reader.atEnd()) {
    const QStringView line = reader.next();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.compare(kHeader, Qt::CaseInsensitive) == 0 ||
        line.compare(kOldHeader, Qt::CaseInsensitive) == 0) {
      continue;
    }

    if (line.startsWith(u'[')) {
      current = kNoKey;  // values after a key line we cannot read must not land in the last key
      if (!line.endsWith(u']')) {
        ++skippedLines_;
        continue;
      }
      // For [-HKCU\Software\A] the inner text loses its "-", the root part is HKCU and the parts
      // are Software and A. A line with the root alone has no backslash and gives an empty path.
      QStringView inner = line.mid(1, line.size() - 2);
      const bool remove = inner.startsWith(u'-');
      if (remove) inner = inner.mid(1);
      const qsizetype slash = inner.indexOf(u'\\');
      const QStringView rootPart = slash < 0 ? inner : inner.left(slash);
      if (!matchesRoot(rootPart, root_)) {
        ++skippedLines_;
        continue;
      }
      if (!splitKeyPath(slash < 0 ? QStringView() : inner.mid(slash + 1), parts)) {
        ++skippedLines_;
        // Counts each key beyond the limits but keeps only the line number of the first.
        if (keysOverLimit_++ == 0) firstKeyOverLimitLine_ = reader.number();
        continue;
      }
      if (remove) {
        removeKey(parts);
      } else {
        current = ensureKey(parts);
      }
      continue;
    }

    if (line.startsWith(u'"') || line.startsWith(u'@')) {
      QString joined;
      QStringView full = line;
      if (line.endsWith(u'\\')) {
        joined = line.toString();
        while (joined.endsWith(u'\\') && !reader.atEnd()) {
          const LineReader::Mark before = reader.mark();
          const QStringView more = reader.next();
          if (!isHexContinuation(more)) {
            // The line read ahead is not part of the list, so it is given back and the outer loop
            // reads it as a line of its own.
            reader.reset(before);
            break;
          }
          joined.chop(1);
          joined.append(more);
        }
        full = joined;
      }
      // Tested only after joining, so the continuation lines of a value without a key are consumed
      // with it and not counted one by one.
      if (current == kNoKey) {
        ++skippedLines_;
        continue;
      }
      const auto parsed = parseValueLine(full);
      if (!parsed) {
        ++skippedLines_;
        continue;
      }
      auto& values = valuesOf(current);
      if (parsed->remove) {
        values.remove(parsed->name);
      } else {
        // A name that appears twice under a key keeps the data of its last line.
        values.set(parsed->name, parsed->value);
      }
      continue;
    }

    ++skippedLines_;
  }
}

QByteArray Hive::serialize() const {
  QString out;
  out.append(kHeader);
  out.append(u'\n');
  // One buffer serves the whole walk: serializeKey appends a name before going down and cuts it
  // off again on the way back.
  QString path = rootName(root_);
  serializeKey(0, path, out);
  return out.toUtf8();
}

// Depth first, subkeys in the order of their folded names: a parent comes before its subkeys.
void Hive::serializeKey(std::uint32_t index, QString& path, QString& out) const {
  // The root gets a line only if it was listed itself; other keys are written even without values,
  // so that empty keys survive a round trip. Root values cannot be missed, as ensureKey sets
  // rootListed_ whenever the root is the target.
  if (index != 0 || rootListed_) {
    out.append(u'\n');
    out.append(u'[');
    out.append(path);
    out.append(QLatin1String("]\n"));
    if (const auto* values = valuesOf(index)) {
      values->forEach([&out](const NamedValue& named) {
        out.append(formatValue(named.name, named.value));
        out.append(u'\n');
      });
    }
  }
  for (const std::uint32_t sub : sortedSubkeys(index)) {
    const qsizetype length = path.size();
    path.append(u'\\');
    path.append(nameOf(sub));
    // The recursion goes no deeper than kMaxKeyDepth, because paths pass splitKeyPath before
    // ensureKey stores them.
    serializeKey(sub, path, out);
    path.truncate(length);
  }
}

QStringView Hive::nameOf(std::uint32_t key) const {
  // A name is stored as one character holding its length, then its text: "Run" at offset 10 is a 3
  // at 10 and the letters at 11 to 13. The view points into names_ and must not be kept while keys
  // are added.
  const std::uint32_t at = keys_[key].name;
  return QStringView(names_).mid(at + 1, names_[at].unicode());
}

std::vector<std::uint32_t> Hive::sortedSubkeys(std::uint32_t key) const {
  // The sibling links run from the newest key to the oldest, so the order has to be made here.
  // Sorting on folded names makes the output independent of the order of insertion.
  std::vector<std::pair<QString, std::uint32_t>> folded;
  for (std::uint32_t sub = keys_[key].firstSubkey; sub != kNoKey; sub = keys_[sub].nextSibling)
    folded.emplace_back(nameOf(sub).toString().toCaseFolded(), sub);
  std::sort(folded.begin(), folded.end());
  std::vector<std::uint32_t> out;
  out.reserve(folded.size());
  for (const auto& f : folded) out.push_back(f.second);
  return out;
}

std::size_t Hive::ValueList::position(const QString& name) const {
  // An empty index_ means that the list is short and is scanned; otherwise the index alone
  // decides. Either way list_.size() stands for "not found".
  if (!index_.empty()) {
    const auto found = index_.find(name);
    return found == index_.end() ? list_.size() : found->second;
  }
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (!list_[i].removed && list_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return list_.size();
}

const Hive::NamedValue* Hive::ValueList::find(const QString& name) const {
  const std::size_t at = position(name);
  return at == list_.size() ? nullptr : &list_[at];
}

void Hive::ValueList::buildIndex() {
  index_.clear();
  index_.reserve(list_.size() - removed_);
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (!list_[i].removed) index_.emplace(list_[i].name, i);
}

void Hive::ValueList::set(const QString& name, const Value& value) {
  const std::size_t at = position(name);
  if (at != list_.size()) {
    // Only the data changes: the entry keeps its place and the spelling of its name.
    list_[at].value = value;
    return;
  }
  list_.push_back({name, value});
  // An existing index has to learn of each new entry, or position() would miss it. Without one,
  // the index is built once the live entries exceed kIndexFrom.
  if (!index_.empty()) {
    index_.emplace(name, list_.size() - 1);
  } else if (list_.size() - removed_ > kIndexFrom) {
    buildIndex();
  }
}

bool Hive::ValueList::remove(const QString& name) {
  const std::size_t at = position(name);
  if (at == list_.size()) return false;
  // Without an index no positions are stored anywhere, so the entry can be erased at once and the
  // rest move up.
  if (index_.empty()) {
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
  }
  index_.erase(list_[at].name);
  // Only marked, because erasing would shift the later entries and make their positions in index_
  // wrong. Dropping the value frees its data already now.
  list_[at].removed = true;
  list_[at].value = Value();
  // Compacted once half the list is gone: each removal still costs constant time on average.
  if (++removed_ * 2 > list_.size()) {
    // In a list of 40 this is reached at the 21st removal (42 > 40), leaving 19. The erase moves
    // entries, so the old positions are useless and the index is rebuilt or, for a list now short
    // enough to scan, cleared.
    std::erase_if(list_, [](const NamedValue& named) { return named.removed; });
    removed_ = 0;
    if (list_.size() > kIndexFrom) {
      buildIndex();
    } else {
      index_.clear();
    }
  }
  return true;
}

Hive::ValueList& Hive::valuesOf(std::uint32_t key) {
  // The list is made on first use, so this overload changes the hive even when nothing is stored
  // afterwards. The const one returns null instead.
  if (keys_[key].values == kNoKey) {
    keys_[key].values = static_cast<std::uint32_t>(values_.size());
    values_.emplace_back();
  }
  return values_[keys_[key].values];
}

const Hive::ValueList* Hive::valuesOf(std::uint32_t key) const {
  return keys_[key].values == kNoKey ? nullptr : &values_[keys_[key].values];
}

std::size_t Hive::hashOf(std::uint32_t parent, QStringView name) {
  // FNV-1a over the parent and the case-folded characters: names equal without regard to case
  // meet in the same place.
  std::uint64_t h = 14695981039346656037ull;
  const auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  mix(parent);
  for (qsizetype i = 0; i < name.size(); ++i) {
    char32_t c = name[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      // A surrogate pair is folded as one code point, since its halves have no case of their own:
      // U+10400 and U+10428 must hash alike.
      c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
      ++i;
    }
    mix(QChar::toCaseFolded(c));
  }
  // Slots are chosen by the low bits, so some of the high bits are mixed into them.
  return static_cast<std::size_t>(h ^ (h >> 29));
}

void Hive::addToTable(std::uint32_t key) {
  // Grows before the table is more than three quarters full: with 16 slots the 13th key triggers
  // it (52 > 48). Free slots must remain, as they are what ends an unsuccessful probe.
  if ((tableUsed_ + 1) * 4 > table_.size() * 3) {
    // Twice the room, every key placed anew.
    std::vector<std::uint32_t> old;
    old.swap(table_);
    // Starts at 16 and doubles, so the size stays a power of two and size - 1 works as a mask. The
    // calls below find the new table at most half full and do not grow it again.
    table_.assign(std::max<std::size_t>(16, old.size() * 2), kNoKey);
    tableUsed_ = 0;
    for (const std::uint32_t k : old)
      if (k != kNoKey) addToTable(k);
  }
  const std::size_t mask = table_.size() - 1;
  // The hash reads the parent and the name, so both must be stored before a key is added.
  std::size_t i = hashOf(keys_[key].parent, nameOf(key)) & mask;
  while (table_[i] != kNoKey) i = (i + 1) & mask;
  table_[i] = key;
  ++tableUsed_;
}

void Hive::removeFromTable(std::uint32_t key) {
  // The key has to be in the table; the search below stops at nothing else.
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hashOf(keys_[key].parent, nameOf(key)) & mask;
  while (table_[i] != key) i = (i + 1) & mask;
  // Backward shift: every key after the gap that could sit in it moves up, so that no probe
  // stops short of a key it looks for.
  std::size_t gap = i;
  for (std::size_t j = (gap + 1) & mask; table_[j] != kNoKey; j = (j + 1) & mask) {
    const std::size_t home = hashOf(keys_[table_[j]].parent, nameOf(table_[j])) & mask;
    // True when the key's home slot lies after the gap and up to j, going round the end of the
    // table; a probe for it does not cross the gap, so it stays. With gap 5 and j 7, home 6 stays
    // and home 4 moves to slot 5. With 16 slots, gap 14 and j 1, homes 15 and 0 stay while home 14
    // moves.
    const bool between = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
    if (between) continue;
    table_[gap] = table_[j];
    // The slot just vacated is the new gap, and the scan goes on from j until it meets a free
    // slot.
    gap = j;
  }
  table_[gap] = kNoKey;
  --tableUsed_;
}

std::uint32_t Hive::subkey(std::uint32_t parent, QStringView name) const {
  // An empty table would make the mask wrap round to all ones and index past the end.
  if (table_.empty()) return kNoKey;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hashOf(parent, name) & mask; table_[i] != kNoKey; i = (i + 1) & mask) {
    const std::uint32_t k = table_[i];
    // Slots are shared by colliding hashes, so parent and name are both compared. Unequal entries
    // are passed over until a free slot proves the key absent.
    if (keys_[k].parent == parent && nameOf(k).compare(name, Qt::CaseInsensitive) == 0) return k;
  }
  return kNoKey;
}

std::uint32_t Hive::ensureKey(const std::vector<QStringView>& parts) {
  // An empty path means the root, which has its own entry from the start and only needs to be
  // marked as listed.
  if (parts.empty()) rootListed_ = true;
  std::uint32_t index = 0;
  for (const QStringView part : parts) {
    const std::uint32_t found = subkey(index, part);
    if (found != kNoKey) {
      index = found;  // a parent keeps the spelling it was first given
      continue;
    }
    const auto added = static_cast<std::uint32_t>(keys_.size());
    // The new key goes to the head of its parent's subkeys: it takes the old first one as its next
    // sibling, and the parent then points to it. The size of names_ is taken before the append
    // below, so it marks the length character.
    keys_.push_back(Key{index, kNoKey, keys_[index].firstSubkey, static_cast<std::uint32_t>(names_.size()), kNoKey});
    keys_[index].firstSubkey = added;
    names_.append(QChar(static_cast<char16_t>(part.size())));  // at most kMaxKeyNameLength
    names_.append(part);
    // Only now, since hashing reads the name just appended.
    addToTable(added);
    index = added;
  }
  return index;
}

std::uint32_t Hive::findKey(const QString& keyPath) const {
  std::vector<QStringView> parts;
  if (!splitKeyPath(keyPath, parts)) return kNoKey;  // no such key can be stored
  // The root is found only once it was listed, by a key line of its own or by a value set on it.
  if (parts.empty()) return rootListed_ ? 0 : kNoKey;
  std::uint32_t index = 0;
  for (const QStringView part : parts) {
    index = subkey(index, part);
    if (index == kNoKey) return kNoKey;
  }
  return index;
}

bool Hive::hasKey(const QString& keyPath) const { return findKey(keyPath) != kNoKey; }

std::optional<Value> Hive::value(const QString& keyPath, const QString& name) const {
  const std::uint32_t key = findKey(keyPath);
  // A missing key and a missing value give the same empty result; hasKey() tells them apart.
  if (key == kNoKey) return std::nullopt;
  if (const auto* values = valuesOf(key)) {
    if (const NamedValue* named = values->find(name)) return named->value;
  }
  return std::nullopt;
}

std::vector<QString> Hive::subkeyNames(const QString& keyPath) const {
  std::vector<QString> names;
  const std::uint32_t key = findKey(keyPath);
  if (key == kNoKey) return names;
  for (const std::uint32_t sub : sortedSubkeys(key)) names.push_back(nameOf(sub).toString());
  return names;
}

void Hive::setValue(const QString& keyPath, const QString& name, const Value& value) {
  // Such characters would break the line structure of the written text or not survive UTF-8. Both
  // this check and the limits come before ensureKey, so a refused call leaves the hive unchanged.
  if (holdsLineBreakOrNul(keyPath) || holdsLineBreakOrNul(name)) {
    throw AppError(kErrInvalidArgument, kSource,
                   QStringLiteral("Cannot store the value \"%1\" under %2\\%3: a key or value name "
                                  "may not hold a line break, a NUL character or an unpaired surrogate.")
                       .arg(QString(name).replace(QChar(0), u' '), rootName(root_),
                            QString(keyPath).replace(QChar(0), u' ')));
  }
  std::vector<QStringView> parts;
  if (!splitKeyPath(keyPath, parts)) {
    throw AppError(kErrInvalidArgument, kSource,
                   QStringLiteral("Cannot store the value \"%1\" under %2: a key may lie at most "
                                  "%3 levels deep, with names of at most %4 characters.")
                       .arg(name, rootName(root_))
                       .arg(kMaxKeyDepth)
                       .arg(kMaxKeyNameLength));
  }
  // Creates the missing keys along the path, and these intermediate keys then exist in their own
  // right for hasKey().
  valuesOf(ensureKey(parts)).set(name, value);
}

bool Hive::removeValue(const QString& keyPath, const QString& name) {
  const std::uint32_t key = findKey(keyPath);
  // Looks at the index directly, because the non-const valuesOf() would create a list just to find
  // it empty. The key stays even when its last value goes.
  if (key == kNoKey || keys_[key].values == kNoKey) return false;
  return values_[keys_[key].values].remove(name);
}

bool Hive::removeKey(const QString& keyPath) {
  std::vector<QStringView> parts;
  if (!splitKeyPath(keyPath, parts)) return false;
  return removeKey(parts);
}

bool Hive::removeKey(const std::vector<QStringView>& parts) {
  if (parts.empty()) {  // the root itself: everything goes
    // Worked out before the reset: true if the root was listed or had at least one subkey.
    const bool removed = rootListed_ || keys_.front().firstSubkey != kNoKey;
    // A fresh hive supplies the starting state of keys_ and names_, so the root entry at index 0
    // exists again afterwards.
    const Hive empty(root_);
    keys_ = empty.keys_;
    names_ = empty.names_;
    values_.clear();
    table_.clear();
    tableUsed_ = 0;
    rootListed_ = false;
    return removed;
  }
  // Finds the whole path before changing anything, so a path with a missing part returns false and
  // leaves the tree alone.
  std::uint32_t key = 0;
  for (const QStringView part : parts) {
    key = subkey(key, part);
    if (key == kNoKey) return false;
  }
  // Out of its parent's list and out of the table; its subkeys, keyed by it, go unreachable.
  std::uint32_t* link = &keys_[keys_[key].parent].firstSubkey;
  while (*link != key) link = &keys_[*link].nextSibling;
  *link = keys_[key].nextSibling;
  // Needs the key's parent and name, which stay in keys_ and names_. Entries there are not reused:
  // a key created again under the same path gets a new number, so the old subkeys, which carry the
  // old number as parent, do not come back.
  removeFromTable(key);
  return true;
}

}  // namespace korrin::reg
