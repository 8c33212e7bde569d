// Fills the placeholders of interface texts ("%s", "%i") and error descriptions ("%1".."%4").
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <span>
#include <utility>

namespace korrin {

// Replaces every occurrence of each token, case-sensitively, in one left-to-right pass: an
// inserted value is never scanned again, so a value that itself holds "%s" or "%2" stays as it
// is. Where two tokens could match at the same place, the one listed first wins.
QString FillPlaceholders(const QString& text,
                         std::span<const std::pair<QStringView, QString>> values);

inline QString FillPlaceholders(const QString& text,
                                std::initializer_list<std::pair<QStringView, QString>> values) {
  return FillPlaceholders(text, std::span(values.begin(), values.size()));
}

inline QString FillPlaceholder(const QString& text, QStringView token, const QString& value) {
  return FillPlaceholders(text, {{token, value}});
}

}  // namespace korrin
