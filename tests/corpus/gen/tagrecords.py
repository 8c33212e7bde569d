"""Tag records for the tag-record reader: the values a presentation's tags carry, hostile or from
old versions. A file is one byte naming the kind of record, then the record (UTF-8); where a
kind takes two texts (a spec and the value it formats) a NUL parts them. The kinds:

  0 connection record        3 table-column format entry and a value
  1 slide and scroll record  4 display schedule
  2 format spec and a value  5 shape records on a shape, migrated as an old presentation is
  6 linked-source entry (source, stamp, slide)"""

CONNECTION, SLIDE, FORMAT, COLUMN, SCHEDULE, SHAPE, LINKED = range(7)


def rec(kind, *texts):
    return bytes([kind]) + "\0".join(texts).encode("utf-8", "surrogatepass")


def items():
    # Connection records as the bundled example holds them, then damaged.
    yield "pass", "connection-text-file.rec", rec(CONNECTION, "0\nFocus\nregions.csv\n-1\n")
    yield "pass", "connection-database-tab-separated.rec", rec(
        CONNECTION, "1\tTotals\tProvider=SQLite;Data Source=sales.sqlite\tSELECT 1\t*\t0\t")
    yield "pass", "connection-workbook.rec", rec(CONNECTION, "2\nTargets\ntargets.xlsx\nTargets$\n-1\n\n")
    yield "pass", "connection-unknown-type.rec", rec(CONNECTION, "99\nX\ny\n")
    # A record that does not read is the connection's error 1, as the product raises it.
    yield "fail", "connection-type-not-a-number.rec", rec(CONNECTION, "abc\nX\ny\n")
    yield "fail", "connection-type-overflowing-int32.rec", rec(CONNECTION, "99999999999999999999\nX\n")
    yield "pass", "connection-refresh-rate-huge.rec", rec(CONNECTION, "1\nX\nDSN=x\nSELECT 1\n*\n1E+308\n")
    yield "fail", "connection-refresh-rate-not-a-number.rec", rec(CONNECTION, "1\nX\nDSN=x\nSELECT 1\n*\nNaN\n")
    yield "fail", "connection-fields-missing.rec", rec(CONNECTION, "1")
    yield "fail", "connection-separators-only.rec", rec(CONNECTION, "\t\n\t\n\r\n" * 100)
    yield "fail", "connection-mixed-separators.rec", rec(CONNECTION, "0\tFocus\nregions.csv\t-1\n")
    yield "pass", "connection-control-characters.rec", rec(CONNECTION, "0\n\x01\x02\x7f\nfile\x00name.csv\n-1\n")
    yield "pass", "connection-unpaired-surrogate.rec", rec(CONNECTION, "0\nA\ud800B\nx.csv\n-1\n")
    yield "pass", "connection-invalid-utf8.rec", bytes([CONNECTION]) + b"0\n\xc3\x28\xff\nx.csv\n-1\n"
    yield "pass", "connection-long-statement.rec", rec(CONNECTION, "1\nX\nDSN=x\nSELECT '" + "x" * 20000 + "'\n*\n0\n")
    yield "pass", "connection-placeholder-in-statement.rec", rec(
        CONNECTION, "1\nX\nDSN=x\nSELECT * FROM t WHERE a = '##FILTER=Other.Col##' AND ##FILTER=\n*\n0\n")

    # Slide and scroll records (the same text is read as both); one that does not read as a
    # slide record is error 1 too.
    yield "pass", "slide-record.rec", rec(SLIDE, "-1\n0\n")
    yield "pass", "slide-record-tab-separated.rec", rec(SLIDE, "0\t-1\t")
    yield "fail", "slide-record-words-for-truth.rec", rec(SLIDE, "True\tFalse\t")
    yield "fail", "slide-record-not-truth-values.rec", rec(SLIDE, "maybe\n2\n")
    yield "fail", "scroll-record-hostile-numbers.rec", rec(SLIDE, "-1\n-2147483649\n1E+400\n-0\n")
    yield "fail", "slide-record-empty.rec", rec(SLIDE, "")

    # Format specs and values, custom patterns included.
    yield "pass", "format-currency.rec", rec(FORMAT, "2\n0\n1\n$\n0", "1234.5")
    yield "pass", "format-custom-pattern.rec", rec(FORMAT, "6\n0\n0\n0\n0\n\n0\n#,##0.00;[Red]-#,##0.00;\"zero\"", "-12.5")
    yield "pass", "format-custom-date-pattern.rec", rec(FORMAT, "6\n0\n0\n0\n0\n\n0\ndddd, mmmm d yyyy hh:nn:ss AM/PM", "2024-02-29")
    yield "pass", "format-pattern-with-printf-codes.rec", rec(FORMAT, "6\n0\n0\n0\n0\n\n0\n%s%n%x%p%99999999d", "1")
    yield "pass", "format-pattern-many-digits.rec", rec(FORMAT, "6\n0\n0\n0\n0\n\n0\n" + "0" * 5000 + "." + "#" * 5000, "1E+300")
    yield "pass", "format-pattern-many-sections.rec", rec(FORMAT, "6\n0\n0\n0\n0\n\n0\n" + ";" * 3000, "0")
    yield "pass", "format-pattern-unclosed-quote-and-bracket.rec", rec(FORMAT, "6\n0\n0\n0\n0\n\n0\n\"abc[h", "5")
    yield "pass", "format-decimals-huge.rec", rec(FORMAT, "1\n2147483647\n1", "3.25")
    yield "pass", "format-decimals-negative.rec", rec(FORMAT, "1\n-5\n1", "3.25")
    yield "pass", "format-category-unknown.rec", rec(FORMAT, "77\n2\n1", "3.25")
    yield "pass", "format-date-index-past-table.rec", rec(FORMAT, "3\n0\n0\n999\n-1", "45000")
    yield "pass", "format-value-not-a-number.rec", rec(FORMAT, "1\n2\n1", "not a number")
    yield "pass", "format-value-huge-and-tiny.rec", rec(FORMAT, "5\n2\n1", "1E+308")
    yield "pass", "format-spec-tab-separated.rec", rec(FORMAT, "2\t2\t1\t\u20ac\t1", "-0.005")

    custom = "6\n0\n0\n0\n0\n\n0\n"
    for fault, pattern, value in [
        ("format-pattern-many-percent-signs", "0" + "%" * 400, "1E+300"),
        ("format-pattern-huge-exponent-digits", "0.0E+" + "0" * 400, "1E-300"),
        ("format-pattern-long-year-and-fractions", "y" * 500 + " s." + "0" * 500, "45000.999999"),
        ("format-pattern-elapsed-hours-of-huge-value", "[h]:mm:ss", "1E+300"),
        ("format-pattern-locale-and-colour-codes", "[$-409][Red][<>0]#,##0;[$\u20ac-x-sysdate]dddd", "-5"),
        ("format-pattern-fill-and-skip-codes", "*x_)@@@@\\\\*", "abc"),
        ("format-pattern-only-separators", ",,,...;;;%%%", "123456789"),
        ("format-pattern-conditions-overflowing", "[>1E+400]0;[<-1E+400]0;0", "7"),
        ("format-pattern-ampm-everywhere", "AM/PM A/P am/pm " * 50, "0.75"),
        ("format-pattern-fraction", "# ?????/?????", "3.14159265358979"),
    ]:
        yield "pass", fault + ".rec", rec(FORMAT, custom + pattern, value)

    # Table-column format entries.
    yield "pass", "column-format-entry.rec", rec(COLUMN, "REVENUE\n2\n0\n1\n$\n0", "310000")
    yield "pass", "column-format-entry-without-separator.rec", rec(COLUMN, "REVENUE", "1")
    yield "pass", "column-format-entry-empty.rec", rec(COLUMN, "", "1")
    yield "pass", "column-format-entry-custom-pattern.rec", rec(COLUMN, "UNITS\t6\t0\t0\t0\t0\t\t0\t[h]:mm:ss", "1.75")

    # Display schedules.
    yield "pass", "schedule-date-range-and-weekdays.rec", rec(SCHEDULE, "03012026\n03312026\n\n\n08:00\n17:30\n-1\n-1\n-1\n-1\n-1\n0\n0")
    yield "pass", "schedule-day-past-month-end.rec", rec(SCHEDULE, "02312026\n02302027\n\n\n25:99\n-3:00")
    yield "pass", "schedule-dates-not-dates.rec", rec(SCHEDULE, "99999999\nabc\n\n\n5:30 PM\n12:00 AM")
    yield "pass", "schedule-end-before-start.rec", rec(SCHEDULE, "12312026\n01012026")
    yield "pass", "schedule-many-fields.rec", rec(SCHEDULE, "\n".join(["-1"] * 5000))
    yield "pass", "schedule-empty.rec", rec(SCHEDULE, "")
    yield "pass", "schedule-leap-day-of-a-common-year.rec", rec(SCHEDULE, "02292025\n00000000\n\n\n23:59:60\n24:00")
    yield "pass", "schedule-far-years.rec", rec(SCHEDULE, "01019999\n12310000\n\n\n-1\n99999999999")

    # Shape records, migrated as an old presentation's are.
    yield "pass", "shape-records-current.rec", rec(SHAPE, "5", "002", "Revenue", "1", "dd-mm-yyyy", "", "", "-1", "2", "1", "-1", "0")
    yield "pass", "shape-records-old-tab-separated.rec", rec(SHAPE, "5\t1", "002\t003", "A\tB", "1\t2", "x\ty", "a\tb")
    yield "pass", "shape-records-hostile-numbers.rec", rec(SHAPE, "-2147483649", "1E+400", "NaN", "0x10", "-0", "", "99999999999999999999")
    yield "pass", "shape-records-start-cell-forms.rec", rec(SHAPE, "5", "001", "x", "1", "", "", "", "-1", "B2", "XFE1048577", "-1", "-1", "", "", "$A$1:$ZZZ$99999999")
    yield "pass", "shape-records-empty-fields.rec", rec(SHAPE, *[""] * 20)

    # Linked-source entries.
    yield "pass", "linked-source-entry.rec", rec(LINKED, "book.xlsx\t2026-01-15T10:30:00\t2")
    yield "pass", "linked-source-outside-every-folder.rec", rec(LINKED, "../../../../etc/passwd\n2026-01-15T10:30:00\n1")
    yield "pass", "linked-source-unc-and-url.rec", rec(LINKED, "\\\\host\\share\\book.xlsx\tnot a date\t-1")
    yield "pass", "linked-source-connection-string.rec", rec(LINKED, "Provider=SQLite;Data Source=/etc/passwd;\n\n1E+308")
    yield "pass", "linked-source-drive-letter-and-file-url.rec", rec(LINKED, "C:\\Data\\book.xlsx\tfile:///etc/passwd\t")

    yield "fail", "record-empty.rec", b""
