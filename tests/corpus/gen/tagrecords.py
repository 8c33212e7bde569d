"""Tag records for the tag-record reader."""


def items():
    return []
