// One number section of a pattern ("#,##0.00", "0.0%", "0.00E+00", "000-00-0000") applied to
// the magnitude of a value.
#pragma once

#include <QLocale>
#include <QString>

namespace korrin::fmt {

// The text of |value| under the section; *shownZero tells whether every digit shown is zero
// (so the caller leaves the minus sign off). value must be finite.
QString renderNumberSection(double value, const QString& section, const QLocale& locale,
                            bool* shownZero = nullptr);

}  // namespace korrin::fmt
