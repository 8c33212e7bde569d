"""Registry hives (.reg text) for the hive reader. A line the reader cannot read is skipped, so a
hive reads, is written and reads back the same; only a key beyond Windows' depth or name limits
is reported as an error (that key is not read)."""

HEAD = "Windows Registry Editor Version 5.00\r\n\r\n"
KEY = "[HKEY_CURRENT_USER\\Software\\Korrin\\Corpus]\r\n"


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def items():
    sound = HEAD + KEY + '"Name"="value"\r\n"Count"=dword:0000002a\r\n@="default"\r\n'
    yield "pass", "hive-sound.reg", utf16(sound)
    yield "pass", "hive-value-without-closing-quote.reg", (HEAD + KEY + '"Name"="never closed\r\n"B"="ok"\r\n').encode()
    yield "pass", "hive-name-without-closing-quote.reg", (HEAD + KEY + '"Name=dword:00000001\r\n').encode()
    yield "pass", "hive-key-without-closing-bracket.reg", (HEAD + "[HKEY_CURRENT_USER\\Software\r\n\"A\"=\"1\"\r\n").encode()
    yield "pass", "hive-utf8-without-bom.reg", sound.encode()
    yield "pass", "hive-utf8-with-bom.reg", b"\xef\xbb\xbf" + sound.encode()
    yield "pass", "hive-utf16be-bom.reg", b"\xfe\xff" + sound.encode("utf-16-be")
    yield "pass", "hive-utf16-odd-byte-count.reg", utf16(sound) + b"\x41"
    yield "pass", "hive-utf16-unpaired-surrogate.reg", utf16(HEAD + KEY + '"A"="x') + b"\x00\xd8" + '"\r\n'.encode("utf-16-le")
    # Found by fuzz_hive: a key name with an unpaired surrogate was written with "?" in its place,
    # a key of another name sorted elsewhere, so the hive written did not read back as written.
    yield "pass", "hive-utf16-key-name-with-unpaired-surrogate.reg", (
        utf16(HEAD + "[HKEY_CURRENT_USER\\K\\So") + b"\x66\xd9" + "x]\r\n\"v".encode("utf-16-le") + b"\x01\xdc"
        + '"="1"\r\n[HKEY_CURRENT_USER\\K\\Software]\r\n'.encode("utf-16-le"))
    yield "pass", "hive-invalid-utf8.reg", (HEAD + KEY).encode() + b'"A"="\xc3\x28\xff"\r\n"\xfe"="b"\r\n'
    yield "pass", "hive-regedit4-header.reg", ("REGEDIT4\r\n\r\n" + KEY + '"A"="1"\r\n').encode()
    yield "pass", "hive-no-header.reg", (KEY + '"A"="1"\r\n').encode()
    yield "pass", "hive-empty.reg", b""
    yield "pass", "hive-value-before-any-key.reg", (HEAD + '"Orphan"="1"\r\n' + KEY + '"A"="1"\r\n').encode()
    yield "pass", "hive-other-root-keys.reg", (HEAD + "[HKEY_LOCAL_MACHINE\\Software\\X]\r\n\"A\"=\"1\"\r\n"
                                               "[HKEY_CLASSES_ROOT\\.x]\r\n@=\"y\"\r\n[NOT_A_ROOT\\x]\r\n" + KEY
                                               + '"B"="2"\r\n').encode()
    yield "pass", "hive-delete-key-and-value-lines.reg", (HEAD + "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n" + KEY
                                                         + '"A"=-\r\n"B"="2"\r\n').encode()
    yield "fail", "hive-key-deeper-than-512-levels.reg", (HEAD + "[HKEY_CURRENT_USER" + "\\k" * 2000 + "]\r\n"
                                                          '"A"="1"\r\n' + KEY + '"B"="2"\r\n').encode()
    yield "fail", "hive-key-name-longer-than-255.reg", (HEAD + "[HKEY_CURRENT_USER\\" + "n" * 300 + "]\r\n\"A\"=\"1\"\r\n"
                                                        + KEY + '"B"="2"\r\n').encode()
    yield "pass", "hive-many-empty-key-parts.reg", (HEAD + "[HKEY_CURRENT_USER" + "\\" * 5000 + "Software\\\\\\A]\r\n"
                                                    '"A"="1"\r\n').encode()
    yield "pass", "hive-hex-list-bad-byte.reg", (HEAD + KEY + '"A"=hex:01,zz,03\r\n"B"=hex:123\r\n"C"=hex:01,,02\r\n'
                                                 '"D"=hex:01,02,\r\n').encode()
    yield "pass", "hive-dword-nine-digits.reg", (HEAD + KEY + '"A"=dword:123456789\r\n"B"=dword:\r\n"C"=dword:-1\r\n').encode()
    yield "pass", "hive-hex-type-without-closing-parenthesis.reg", (HEAD + KEY + '"A"=hex(7:00,00\r\n'
                                                                    '"B"=hex(fffffffff):00\r\n"C"=hex():00\r\n').encode()
    wrapped = ",\\\r\n  ".join(",".join("41,00" for _ in range(10)) for _ in range(200))
    yield "pass", "hive-wrapped-hex-continuation-lines.reg", (HEAD + KEY + '"A"=hex(2):' + wrapped + ",00,00\r\n"
                                                              '"B"=hex:01,\\\r\n\\\r\n"C"="x"\r\n').encode()
    yield "pass", "hive-continuation-at-end-of-file.reg", (HEAD + KEY + '"A"=hex:01,02,\\').encode()
    yield "pass", "hive-reg-sz-as-hex-odd-length.reg", (HEAD + KEY + '"A"=hex(1):41,00,42\r\n'
                                                        '"B"=hex(1):00,d8,00,00\r\n"C"=hex(1):41,00,0a,00,00,00\r\n').encode()
    yield "pass", "hive-nul-and-line-breaks-in-names.reg", (HEAD + KEY).encode() + b'"A\x00B"="1"\r\n"C\rD"="2"\n"E\nF"="3"\r\n'
    yield "pass", "hive-cr-only-and-lf-only-line-ends.reg", ("Windows Registry Editor Version 5.00\r\r" + KEY.strip()
                                                             + '\r"A"="1"\n"B"="2"\r').encode()
    yield "pass", "hive-same-key-and-value-many-spellings.reg", (HEAD + KEY + '"A"="1"\r\n' + KEY.upper()
                                                                 + '"a"="2"\r\n[hkcu\\software\\korrin\\corpus\\]\r\n'
                                                                 '"A"="3"\r\n').encode()
    yield "pass", "hive-value-16-kib.reg", (HEAD + KEY + '"A"="' + "v" * (16 << 10) + '"\r\n').encode()
    yield "pass", "hive-brackets-equals-and-quotes-in-names.reg", (HEAD + "[HKEY_CURRENT_USER\\Software\\a]b[c]\r\n"
                                                                   '"x=y"="1"\r\n"@"="at"\r\n@=hex(0):\r\n'
                                                                   '"q\\"="\\"\r\n').encode()
    yield "pass", "hive-value-types-of-every-number.reg", (
        HEAD + KEY + '"N"=hex(0):\r\n"S"=hex(1):\r\n"E"=hex(2):41,00\r\n"B"=hex(3):ff\r\n"D"=hex(4):01,02\r\n'
        '"BE"=hex(5):01,02,03,04,05\r\n"L"=hex(6):00\r\n"M"=hex(7):41,00,00,00,42\r\n"Q"=hex(b):01\r\n'
        '"X"=hex(ffffffff):00\r\n').encode()
    yield "pass", "hive-key-named-dash-and-dots.reg", (HEAD + "[HKEY_CURRENT_USER\\-]\r\n\"A\"=\"1\"\r\n"
                                                      "[HKEY_CURRENT_USER\\..\\.]\r\n\"B\"=\"2\"\r\n"
                                                      "[-HKEY_CURRENT_USER]\r\n[HKEY_CURRENT_USER]\r\n@=\"root\"\r\n").encode()
    yield "pass", "hive-backslash-escapes.reg", (HEAD + KEY + r'"A\"B"="C:\\path\\"' + '\r\n' + r'"X"="\n\t\"' + '\r\n').encode()
