// Error texts of the data layer and the masking of secrets in messages.
#include "platform/data/DataErrors.h"

#include "platform/AppError.h"

namespace korrin::data {

QString textNoCurrentRecord() {
  return QStringLiteral(
      "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
      "requires a current record.");
}

QString standardText(std::int32_t number) {
  switch (number) {
    case kErrNoCurrentRecord: return textNoCurrentRecord();
    case kErrWrongArguments:
      return QStringLiteral(
          "Arguments are of the wrong type, are out of acceptable range, or are in conflict with "
          "one another.");
    case kErrIllegalOperation: return QStringLiteral("Operation is not allowed in this context.");
    case kErrNotUpdatable:
      return QStringLiteral(
          "Current Recordset does not support updating. This may be a limitation of the "
          "provider, or of the selected locktype.");
    case kErrItemNotFound:
      return QStringLiteral(
          "Item cannot be found in the collection corresponding to the requested name or "
          "ordinal.");
    case kErrObjectInCollection:
      return QStringLiteral("Object is already in collection. Cannot append.");
    case kErrDataConversion:
      return QStringLiteral("Application uses a value of the wrong type for the current operation.");
    case kErrObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case kErrObjectOpen: return QStringLiteral("Operation is not allowed when the object is open.");
    case kErrProviderNotFound:
      return QStringLiteral("Provider cannot be found. It may not be properly installed.");
    case kErrInvalidConnection:
      return QStringLiteral(
          "The connection cannot be used to perform this operation. It is either closed or "
          "invalid in this context.");
    case kErrMultipleStep:
      return QStringLiteral("Multiple-step operation generated errors. Check each status value.");
    default: return {};
  }
}

void raise(std::int32_t number, const QString& source) {
  throw AppError(number, source, standardText(number));
}

void raise(std::int32_t number, const QString& source, const QString& text) {
  throw AppError(number, source, text);
}

namespace {

bool isKeyChar(QChar c) {
  return c.isLetterOrNumber() || c == u' ' || c == u'_' || c == u':' || c == u'.' || c == u'-';
}

// The end of a value that starts at pos: quoted ("..." or '...' with the quote doubled inside),
// braced ({...} with "}}" inside) or bare (up to ";", a quote, a line end or the end).
qsizetype valueEnd(const QString& text, qsizetype pos) {
  const qsizetype n = text.size();
  if (pos >= n) return n;
  const QChar open = text[pos];
  if (open == u'"' || open == u'\'' || open == u'{') {
    const QChar close = open == u'{' ? QChar(u'}') : open;
    qsizetype i = pos + 1;
    while (i < n) {
      if (text[i] == close) {
        if (i + 1 < n && text[i + 1] == close) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
    return n;
  }
  qsizetype i = pos;
  while (i < n && text[i] != u';' && text[i] != u'"' && text[i] != u'\'' && text[i] != u'\n' &&
         text[i] != u'\r')
    ++i;
  return i;
}

QString maskKeys(const QString& text) {
  static const QString kWords[] = {QStringLiteral("password"), QStringLiteral("pwd")};
  QString out = text;
  qsizetype from = 0;
  for (;;) {
    // The earliest secret-looking word from here on.
    qsizetype hit = -1;
    qsizetype hitLen = 0;
    for (const QString& w : kWords) {
      const qsizetype at = out.indexOf(w, from, Qt::CaseInsensitive);
      if (at >= 0 && (hit < 0 || at < hit)) {
        hit = at;
        hitLen = w.size();
      }
    }
    if (hit < 0) break;
    from = hit + hitLen;
    // Key position: nothing but key characters back to a separator, then "=" ahead.
    qsizetype b = hit;
    while (b > 0 && isKeyChar(out[b - 1])) --b;
    if (b > 0 && out[b - 1] != u';' && out[b - 1] != u'"' && out[b - 1] != u'\'' &&
        out[b - 1] != u'{' && out[b - 1] != u'\n' && out[b - 1] != u'\r' && out[b - 1] != u'(' &&
        out[b - 1] != u',')
      continue;
    qsizetype e = hit + hitLen;
    while (e < out.size() && isKeyChar(out[e])) ++e;
    if (e >= out.size() || out[e] != u'=') continue;
    qsizetype v = e + 1;
    while (v < out.size() && out[v] == u' ') ++v;
    const qsizetype end = valueEnd(out, v);
    if (end == v) continue;  // an empty value hides nothing
    out.replace(v, end - v, QStringLiteral("***"));
    from = v + 3;
  }
  return out;
}

}  // namespace

QString maskSecrets(const QString& text, const QStringList& secrets) {
  QString out = maskKeys(text);
  for (const QString& s : secrets) {
    // Very short secrets would garble every message; the key masking above covers them.
    if (s.size() >= 3) out.replace(s, QStringLiteral("***"));
  }
  return out;
}

}  // namespace korrin::data
