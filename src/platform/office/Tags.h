// The named string values kept on a presentation, slide, master, layout or shape.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Tags {
 public:
  virtual ~Tags() = default;
  virtual std::int32_t Count() = 0;
  // 1-based; names come back as stored (upper case when written by Add).
  virtual QString Name(std::int32_t index) = 0;
  virtual QString Value(std::int32_t index) = 0;
  // The value of the tag with this name (any case), "" when there is none.
  virtual QString Item(const QString& name) = 0;
  // Upper-cases the name; replaces the value of an existing tag in place, else appends.
  virtual void Add(const QString& name, const QString& value) = 0;
  // Removes the tag with this name (any case); nothing happens when there is none.
  virtual void Delete(const QString& name) = 0;
  // Removes every tag with one of these names (any case) in one edit.
  virtual void DeleteAll(const QStringList& names) {
    for (const QString& name : names) Delete(name);
  }
};

}  // namespace korrin::office
