// The whole text of a text frame: char 11 is a line break, CR ends a paragraph.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class ParagraphFormat;
class ActionSettings;

class TextRange {
 public:
  virtual ~TextRange() = default;
  // Paragraphs joined by CR, line breaks as char 11.
  virtual QString Text() = 0;
  // CR and CR LF end a paragraph; char 11 and a lone LF are line breaks. The first
  // paragraph's and first run's formatting carry over to the new text.
  virtual void SetText(const QString& text) = 0;
  virtual std::shared_ptr<office::ParagraphFormat> ParagraphFormat() = 0;
  virtual std::shared_ptr<office::ActionSettings> ActionSettings() = 0;
};

}  // namespace korrin::office
