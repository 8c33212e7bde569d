// Characters XML 1.0 cannot hold, mapped reversibly to private-use code points.
//
// Every string this layer writes into a part (tag names and values, text runs, names,
// addresses) goes through toXml(); every string it reads comes back through fromXml().
// U+0000..U+001F other than Tab, LF and CR become U+E000 + c; U+FFFE and U+FFFF become
// U+E0FE and U+E0FF. Reading applies the inverse, so such values round-trip exactly. The
// one value that does not: a string that already holds U+E000..U+E01F, U+E0FE or U+E0FF
// (private-use code points no data source of ours produces) reads back as the control
// character. Lone UTF-16 surrogates cannot be stored as UTF-8 and become U+FFFD.
#pragma once

#include <QString>

#include <string>

namespace korrin::pptx {

QString toXml(const QString& text);
QString fromXml(const QString& text);

// toXml() then UTF-8, ready for pugixml.
std::string encodeXml(const QString& text);
// UTF-8 from pugixml (invalid sequences become U+FFFD) then fromXml().
QString decodeXml(const char* utf8);

}  // namespace korrin::pptx
